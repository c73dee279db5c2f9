/*
 * Opens the SDL window with its renderer and turns SDL events into the game's input, one frame per
 * pollEvents call. Each event goes to handle, which offers it to the gamepads first, then to the
 * window's own keys, and passes on the rest as keys, text, pointer and buttons. Mouse and touch
 * share the pointer and the left button, so both go through windowToScreen, and the set of fingers
 * decides when touch lets go. After a modal loop, resync compares what the input holds with what
 * SDL reports before new events are read.
 */
#include "platform/sdl/sdl_window.h"

#include <algorithm>

#include "platform/sdl/sdl_render_choice.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_window_placement.h"

namespace voltea {

// The range tests count on letters and digits lying in unbroken runs both in SDL's codes and in
// Key: SDLK_KP_3 is SDLK_KP_1 + 2 and so gives Num1 + 2. Keypad 0 follows keypad 9 in SDL's
// numbering, so it has a case of its own.
Key keyFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<Key>(int(Key::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<Key>(int(Key::Num0) + (key - SDLK_0));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<Key>(int(Key::Num1) + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_KP_0: return Key::Num0;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_AC_BACK: return Key::Escape;  // the Android back button
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::Ctrl;
    default: return Key::None;
  }
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, bool hidden,
                                           std::string* error) {
  auto fail = [error](const std::string& what) -> std::unique_ptr<SdlWindow> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail("cannot start SDL video");
  // Touch arrives as touch events only; the window turns it into the left button itself.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // With high DPI allowed the renderer may have more pixels than the window has units; mouse
  // positions stay in window units.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (hidden ? SDL_WINDOW_HIDDEN : 0);
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kScreenWidth, kScreenHeight, flags);
  if (!w) return fail("cannot open the window");
  SDL_SetWindowMinimumSize(w, kScreenWidth / 4, kScreenHeight / 4);
  SDL_Renderer* r = createGameRenderer(w);
  if (!r) {
    // No SdlWindow owns the window yet, so it is destroyed here by hand.
    SDL_DestroyWindow(w);
    return fail("cannot create a renderer");
  }
  return std::unique_ptr<SdlWindow>(new SdlWindow(w, r));
}

SdlWindow::~SdlWindow() {
  // The renderer draws into the window, so it goes first.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void SdlWindow::setFullscreen(bool on) {
  if (on == fullscreen_) return;
  applyFullscreen(on);
}

void SdlWindow::applyFullscreen(bool on) {
  if (on) {
    // Saved before the switch, since afterwards SDL would report the full-screen size. On the way
    // back these bounds go to placeWithoutWindowManager.
    SDL_GetWindowPosition(window_, &windowedBounds_.x, &windowedBounds_.y);
    SDL_GetWindowSize(window_, &windowedBounds_.w, &windowedBounds_.h);
  }
  // On failure fullscreen_ keeps its old value, so the next setFullscreen call with the same wish
  // tries again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullscreen_ = on;
  SDL_Rect bounds = windowedBounds_;
  // A negative display index means SDL could not tell; display 0 is taken then.
  if (on && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return;
  if (bounds.w > 0 && bounds.h > 0) placeWithoutWindowManager(window_, bounds);
}

bool SdlWindow::fullscreen() const { return fullscreen_; }

Vec2 SdlWindow::windowToScreen(double wx, double wy) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  Letterbox box = Letterbox::fit(ww, wh);
  return {box.toScreenX(wx), box.toScreenY(wy)};
}

void SdlWindow::resync(InputState& input) {
  resync_ = false;
  int x = 0, y = 0;
  Uint32 buttons = SDL_GetMouseState(&x, &y);
  // Fingers lifted while the modal loop had the events are down no longer.
  std::set<SDL_FingerID> still;
  for (int d = 0; d < SDL_GetNumTouchDevices(); ++d) {
    SDL_TouchID touch = SDL_GetTouchDevice(d);
    for (int f = 0; f < SDL_GetNumTouchFingers(touch); ++f)
      if (SDL_Finger* finger = SDL_GetTouchFinger(touch, f); finger && fingers_.count(finger->id)) still.insert(finger->id);
  }
  fingers_ = std::move(still);
  // If the steering finger has gone, the lowest id left takes over, so that finger_ names a finger
  // still down.
  if (!fingers_.empty() && !fingers_.count(finger_)) finger_ = *fingers_.begin();
  // Mouse and touch both hold Left, so it is released only when neither does; touch does not use
  // Right.
  if (!(buttons & SDL_BUTTON_LMASK) && fingers_.empty()) input.release(MouseButton::Left);
  if (!(buttons & SDL_BUTTON_RMASK)) input.release(MouseButton::Right);
  // The array is indexed by scancode, a key's position, so each one that is down is turned into a
  // keycode and mapped by keyFromSdl, just as events are.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  for (size_t k = 1; k < input.keys.size(); ++k) {
    if (!input.keys[k].held) continue;
    bool down = false;
    // Any SDL key that maps to this game key still down keeps it held.
    for (int sc = 0; sc < SDL_NUM_SCANCODES && !down; ++sc)
      if (keys[sc] && keyFromSdl(SDL_GetKeyFromScancode(SDL_Scancode(sc))) == Key(k)) down = true;
    if (!down) input.release(Key(k));
  }
  gamepads_.resync(input);
  Vec2 p = windowToScreen(x, y);
  input.pointerX = p.x, input.pointerY = p.y;
}

void SdlWindow::moveToFinger(float fx, float fy, InputState& input) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  // SDL gives finger positions as 0..1 of the window: fx 0.5 in a window 1000 wide is 500, which
  // is then letterboxed like a mouse position.
  Vec2 p = windowToScreen(double(fx) * ww, double(fy) * wh);
  input.pointerX = p.x, input.pointerY = p.y;
}

bool SdlWindow::windowKey(const SDL_KeyboardEvent& key) {
  SDL_Keycode sym = key.keysym.sym;
  bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
  // Releases and repeats are swallowed too but not counted, so holding F11 asks for one switch.
  bool down = key.type == SDL_KEYDOWN && !key.repeat;
  if (sym == SDLK_F11 || (enter && (key.keysym.mod & KMOD_ALT))) {
    if (down) ++fullscreenToggles_;
    return true;
  }
  if (sym == SDLK_F3) {
    if (down) ++overlayToggles_;
    return true;
  }
  return false;
}

void SdlWindow::handle(const SDL_Event& e, InputState& input) {
  if (gamepads_.handle(e, input)) return;
  if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && windowKey(e.key)) return;
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_KEYDOWN: {
      // A repeat is one more stroke for text fields, never a new press.
      Key k = keyFromSdl(e.key.keysym.sym);
      if (k == Key::None) break;
      if (e.key.repeat) input.repeat(k);
      else input.press(k);
      break;
    }
    case SDL_KEYUP: {
      Key k = keyFromSdl(e.key.keysym.sym);
      if (k != Key::None) input.release(k);
      break;
    }
    case SDL_TEXTINPUT: input.typed += e.text.text; break;
    case SDL_MOUSEMOTION: {
      Vec2 p = windowToScreen(e.motion.x, e.motion.y);
      input.pointerX = p.x, input.pointerY = p.y;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      Vec2 p = windowToScreen(e.button.x, e.button.y);
      input.pointerX = p.x, input.pointerY = p.y;
      MouseButton b;
      if (e.button.button == SDL_BUTTON_LEFT) b = MouseButton::Left;
      else if (e.button.button == SDL_BUTTON_RIGHT) b = MouseButton::Right;
      else break;
      if (e.type == SDL_MOUSEBUTTONDOWN) input.press(b);
      else input.release(b);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch is the left button. Every finger that lands is a new press, so that quick taps
      // with two thumbs each flip; the latest finger steers the pointer; the button comes up
      // when the last finger leaves.
      SDL_FingerID id = e.tfinger.fingerId;
      if (e.type == SDL_FINGERUP) {
        fingers_.erase(id);
        if (fingers_.empty()) {
          // Moved before the release, so Left comes up where the finger left the glass.
          moveToFinger(e.tfinger.x, e.tfinger.y, input);
          input.release(MouseButton::Left);
        } else if (id == finger_) {
          finger_ = *fingers_.begin();
        }
        break;
      }
      if (e.type == SDL_FINGERDOWN) {
        if (!fingers_.empty()) input.release(MouseButton::Left);  // let go to press anew
        fingers_.insert(id);
        finger_ = id;
        // The pointer is set before the press, so the press is seen with the pointer already at
        // the finger.
        moveToFinger(e.tfinger.x, e.tfinger.y, input);
        input.press(MouseButton::Left);
        break;
      }
      if (fingers_.count(id) && id == finger_) moveToFinger(e.tfinger.x, e.tfinger.y, input);
      break;
    }
    default: break;
  }
}

bool SdlWindow::pollEvents(InputState& input) {
  // This comes first because it clears the last frame's presses and releases; those added earlier
  // by resync or handle would be lost.
  input.beginFrame();
  if (resync_) resync(input);
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, input);
  return !quit_;
}

}  // namespace voltea
