/*
 * Runs a dialog as a nested event loop that returns once a button is chosen or the window is asked
 * to quit. The three public calls fill in a request and pass it to run(), which captures the
 * scene, lays the panel out once, then handles events and redraws until it has an answer. The
 * layout serves both the drawing and the hit tests, so the two agree on where a button is. The
 * backdrop texture lives from the start of run() to its end. Button numbers are positions in the
 * label list, and -1 means no choice.
 */
#include "platform/sdl/sdl_dialogs.h"

#include <algorithm>

#include "platform/engine/input.h"
#include "platform/sdl/dialog_layout.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_window.h"

namespace voltea {

namespace {

constexpr Color kShade{4, 4, 16}, kPanel{24, 22, 48}, kEdge{120, 220, 255}, kField{255, 255, 255};
constexpr Color kInk{20, 20, 30}, kButton{60, 70, 140}, kButtonHot{90, 110, 210}, kFocus{255, 224, 112};
constexpr double kShadeAlpha = 0.6;

// Draws the world into the renderer without showing it: the dialog keeps the picture.
class UnshownFrame final : public DrawTarget {
 public:
  explicit UnshownFrame(SdlRenderer& r) : r_(r) {}
  void beginFrame(Color background) override { r_.beginFrame(background); }
  void beginView(const ViewState& view) override { r_.beginView(view); }
  void drawBackground(const BackgroundLayer& layer, int w, int h) override { r_.drawBackground(layer, w, h); }
  Renderer& renderer() override { return r_; }
  void endFrame() override {}

 private:
  SdlRenderer& r_;
};

std::string stars(const std::string& text) {
  std::string shown;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) shown += '*';  // one per character, not per byte
  return shown;
}

// The end of `text` that fits `width` at `size`: the field shows what is being typed.
std::string tailThatFits(const Renderer& r, std::string text, int size, double width) {
  // Drops one whole character from the front per pass, so the end of the text and the caret stay
  // visible; a width too small for even one character ends with an empty string.
  while (!text.empty() && r.textWidth(text, size) > width) {
    // The first byte goes together with the continuation bytes behind it; cutting inside a
    // character would leave invalid UTF-8 to measure and draw.
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    text.erase(0, n);
  }
  return text;
}

int buttonAt(const DialogLayout& d, Vec2 p) {
  for (size_t i = 0; i < d.buttons.size(); ++i)
    if (d.buttons[i].contains(p.x, p.y)) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Works back from the end: for "a" followed by a two-byte character it pops the continuation byte,
// then the lead byte, and stops with "a" left. An empty string stays empty.
void popUtf8(std::string& s) {
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;  // stop after the first byte of the character
  }
}

void SdlDialogs::message(const std::string& text) {
  Request r;
  r.text = text;
  r.labels = {"Aceptar"};
  r.chosenByEscape = 0;
  run(std::move(r));
}

bool SdlDialogs::question(const std::string& text) {
  Request r;
  r.text = text;
  r.labels = {"S\xc3\xad", "No"};
  // Escape answers No. Quitting leaves the button at -1, which also differs from 0 and so returns
  // false.
  r.chosenByEscape = 1;
  return run(std::move(r)).button == 0;
}

std::optional<std::string> SdlDialogs::prompt(const std::string& caption,
                                              const std::string& fallback, bool masked) {
  Request r;
  r.text = caption;
  r.labels = {"OK", "Cancelar"};
  r.chosenByEscape = 1;
  r.field = true;
  r.masked = masked;
  r.typed = fallback.size() > kMaxAnswer ? fallback.substr(0, kMaxAnswer) : fallback;
  // Text input is switched off afterwards only if it was off before, so a prompt opened while the
  // game was taking text leaves that state alone.
  bool wasTyping = SDL_IsTextInputActive();
  SDL_StartTextInput();
  Answer a = run(std::move(r));
  if (!wasTyping) SDL_StopTextInput();
  // Cancel, Escape and quitting all give nullopt, while OK on an empty field gives an empty
  // string.
  if (a.button != 0) return std::nullopt;
  return a.typed;
}

void SdlDialogs::captureBackdrop() {
  releaseBackdrop();
  if (!scene_) return;
  SDL_Renderer* sdl = window_.renderer();
  UnshownFrame frame(renderer_);
  // UnshownFrame's endFrame does nothing, so the picture is still in the render target for the
  // read below and is not presented.
  scene_(frame);
  int w = 0, h = 0;
  // Each failure from here on leaves backdrop_ null, and draw() then shows the plain background.
  if (SDL_GetRendererOutputSize(sdl, &w, &h) != 0 || w <= 0 || h <= 0) return;
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) return;
  backdrop_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (backdrop_) SDL_UpdateTexture(backdrop_, nullptr, pixels.data(), w * 4);
}

void SdlDialogs::releaseBackdrop() {
  if (backdrop_) SDL_DestroyTexture(backdrop_);
  backdrop_ = nullptr;
}

void SdlDialogs::draw(const DialogLayout& d, const Request& q, bool caretOn, int focus, int hover) const {
  SdlRenderer& r = renderer_;
  r.beginFrame(Color{8, 8, 20});
  if (backdrop_) SDL_RenderCopy(window_.renderer(), backdrop_, nullptr, nullptr);
  r.beginScreen();
  r.drawRect(0, 0, kScreenWidth, kScreenHeight, kShade, kShadeAlpha, false);
  const Rect& p = d.panel;
  r.drawRoundRect(p.left + 6, p.top + 8, p.right + 6, p.bottom + 8, 18, Color{0, 0, 0}, 0.45, false);
  r.drawRoundRect(p.left, p.top, p.right, p.bottom, 18, kPanel, 0.97, false);
  r.drawRoundRect(p.left, p.top, p.right, p.bottom, 18, kEdge, 1, true);

  TextStyle line;
  line.size = d.text.size;
  line.align = TextAlign::Center;
  double y = d.textTop;
  for (const std::string& text : d.text.lines) {
    r.drawText(DialogLayout::kCentreX, y, text, line);
    y += d.text.lineHeight;
  }

  if (d.hasField) {
    const Rect& f = d.field;
    r.drawRoundRect(f.left, f.top, f.right, f.bottom, 10, kField, 1, false);
    TextStyle typed;
    typed.size = 24;
    typed.fill = kInk;
    typed.outlineWidth = 0;
    double inner = f.right - f.left - 24;
    std::string shown = tailThatFits(r, (q.masked ? stars(q.typed) : q.typed) + (caretOn ? "|" : ""), 24, inner);
    r.drawText(f.left + 12, f.top + 12, shown, typed);
  }

  TextStyle label;
  label.size = d.buttonTextSize;
  label.align = TextAlign::Center;
  for (size_t i = 0; i < d.buttons.size(); ++i) {
    const Rect& b = d.buttons[i];
    bool hot = hover == int(i);
    r.drawRoundRect(b.left, b.top, b.right, b.bottom, 12, hot ? kButtonHot : kButton, 1, false);
    r.drawRoundRect(b.left, b.top, b.right, b.bottom, 12, kEdge, 1, true);
    if (focus == int(i)) r.drawRoundRect(b.left - 5, b.top - 5, b.right + 5, b.bottom + 5, 16, kFocus, 1, true);
    double middle = (b.top + b.bottom) / 2;
    r.drawText((b.left + b.right) / 2, middle - d.buttonTextSize * 0.6, d.labels[i], label);
  }
  r.endFrame();
}

SdlDialogs::Answer SdlDialogs::run(Request q) {
  captureBackdrop();
  DialogLayout d = layoutDialog(renderer_, q.text, q.field, q.labels);
  const int count = static_cast<int>(q.labels.size());
  Answer answer;
  bool done = false;
  int focus = q.chosenByEnter, hover = -1, pressed = -1;
  Uint32 start = SDL_GetTicks();
  auto choose = [&](int button) {
    answer.button = button;
    done = true;
  };
  // A click counts when press and release land on the same button; sliding off before letting go
  // chooses nothing, and each release clears the pressed button.
  auto pointerAt = [&](Vec2 p, bool down, bool up) {
    hover = buttonAt(d, p);
    if (down) pressed = hover;
    if (up) {
      if (pressed >= 0 && pressed == hover) choose(pressed);
      pressed = -1;
    }
  };
  while (!done) {
    SDL_Event e;
    // Waits up to 30 ms for an event, which keeps the loop from spinning while idle but still
    // redraws often enough for the caret, toggled each half second.
    while (!done && SDL_WaitEventTimeout(&e, 30)) {
      switch (e.type) {
        case SDL_QUIT:
          window_.requestQuit();
          done = true;
          break;
        case SDL_TEXTINPUT:
          // SDL hands over text in UTF-8 pieces; one that would pass the limit is refused whole,
          // so no character is cut.
          if (q.field && q.typed.size() + SDL_strlen(e.text.text) <= kMaxAnswer) q.typed += e.text.text;
          break;
        case SDL_KEYDOWN: {
          SDL_Keycode k = e.key.keysym.sym;
          // Space types into a field, so it presses the focused button only in dialogs without
          // one.
          if (k == SDLK_RETURN || k == SDLK_KP_ENTER || (k == SDLK_SPACE && !q.field)) choose(focus);
          else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) choose(q.chosenByEscape);
          else if (k == SDLK_LEFT || k == SDLK_UP) focus = (focus + count - 1) % count;
          else if (k == SDLK_RIGHT || k == SDLK_DOWN || k == SDLK_TAB) focus = (focus + 1) % count;
          else if (q.field && k == SDLK_BACKSPACE) popUtf8(q.typed);
          else if (q.field && k == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
            char* clip = SDL_GetClipboardText();
            for (char* c = clip; c && *c; ++c)
              if (*c != '\n' && *c != '\r' && q.typed.size() < kMaxAnswer) q.typed += *c;
            SDL_free(clip);
          }
          break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
          switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_A: choose(focus); break;
            case SDL_CONTROLLER_BUTTON_B: choose(q.chosenByEscape); break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: focus = (focus + count - 1) % count; break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: focus = (focus + 1) % count; break;
            default: break;
          }
          break;
        case SDL_MOUSEMOTION:
          // SDL also reports touches as mouse events under this id; the finger cases below handle
          // them, and taking both would count a tap twice.
          if (e.motion.which != SDL_TOUCH_MOUSEID) pointerAt(window_.windowToScreen(e.motion.x, e.motion.y), false, false);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          pointerAt(window_.windowToScreen(e.button.x, e.button.y), e.type == SDL_MOUSEBUTTONDOWN,
                    e.type == SDL_MOUSEBUTTONUP);
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
          int ww = 0, wh = 0;
          SDL_GetWindowSize(window_.window(), &ww, &wh);
          // Finger positions run from 0 to 1 across the window, so they are scaled to window units
          // before the conversion.
          pointerAt(window_.windowToScreen(e.tfinger.x * ww, e.tfinger.y * wh), e.type == SDL_FINGERDOWN,
                    e.type == SDL_FINGERUP);
          if (e.type == SDL_FINGERUP) hover = -1;
          break;
        }
        default: break;
      }
    }
    if (done) break;
    draw(d, q, ((SDL_GetTicks() - start) / 500) % 2 == 0, focus, hover);
  }
  releaseBackdrop();
  window_.markModal();
  if (answer.button >= 0) answer.typed = std::move(q.typed);
  return answer;
}

}  // namespace voltea
