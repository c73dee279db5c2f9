/*
 * Turns SDL controller events into presses and releases in the frame's input, treating all
 * connected controllers as one pad. handle() is the way in for events: it opens and closes
 * controllers, and for buttons and the left stick it updates the input. A button is released only
 * when no controller holds it, which is asked of SDL's live button state and of the stick flags
 * kept per controller. resync() makes the same check without an event.
 */
#include "platform/sdl/sdl_gamepad.h"

namespace voltea {

namespace {
// Stick travel (of 32767) at which a direction goes down, and below which it comes up again.
constexpr int kStickDown = 16000, kStickUp = 8000;

// Two thresholds keep a stick resting near one of them from flickering: at 12000 a direction
// already held stays held, while one that is up stays up.
bool stickHeld(bool was, int value) { return was ? value > kStickUp : value > kStickDown; }
}  // namespace

PadButton padButtonFromSdl(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    default: return PadButton::Count;
  }
}

SdlGamepads::SdlGamepads() {
  started_ = SDL_WasInit(SDL_INIT_GAMECONTROLLER) || SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // Controllers already plugged in arrive as "added" events at the first poll.
}

SdlGamepads::~SdlGamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (pads_.count(id)) {
    SDL_GameControllerClose(c);  // opened twice hands out the same controller
    return;
  }
  pads_[id].controller = c;
}

void SdlGamepads::close(SDL_JoystickID id, InputState& input) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second.controller);
  // Erased before the refresh, or anyHolds() would still read the closed controller.
  pads_.erase(it);
  // What the pulled controller held is let go, unless another one still holds it.
  for (size_t b = 0; b < input.pads.size(); ++b) refresh(PadButton(b), input);
}

// Tries each SDL button that maps to this one, then the stick flags, so a direction counts as held
// from either the d-pad or the stick.
bool SdlGamepads::anyHolds(PadButton button) const {
  for (const auto& [id, pad] : pads_) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      if (padButtonFromSdl(Uint8(b)) == button && SDL_GameControllerGetButton(pad.controller, SDL_GameControllerButton(b)))
        return true;
    if ((button == PadButton::Left && pad.stickLeft) || (button == PadButton::Right && pad.stickRight) ||
        (button == PadButton::Up && pad.stickUp) || (button == PadButton::Down && pad.stickDown))
      return true;
  }
  return false;
}

void SdlGamepads::refresh(PadButton button, InputState& input) const {
  if (anyHolds(button)) input.press(button);
  else input.release(button);
}

void SdlGamepads::resync(InputState& input) const {
  // Only releases: a button found down on a controller but not held in the input is left for its
  // own event to press.
  for (size_t b = 0; b < input.pads.size(); ++b)
    if (input.pads[b].held && !anyHolds(PadButton(b))) input.release(PadButton(b));
}

bool SdlGamepads::handle(const SDL_Event& e, InputState& input) {
  switch (e.type) {
    // SDL puts a device index in an added event but an instance id in a removed one, which is why
    // open() looks the id up before storing the controller.
    case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which, input); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton b = padButtonFromSdl(e.cbutton.button);
      if (b == PadButton::Count) return true;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) input.press(b);
      else if (!anyHolds(b)) input.release(b);  // another controller may still hold it
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return true;
      Pad& pad = it->second;
      int v = e.caxis.value;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        // Each axis feeds two opposite directions; negating the value lets one threshold test
        // serve both, so -20000 presses Left and clears Right.
        pad.stickLeft = stickHeld(pad.stickLeft, -v);
        pad.stickRight = stickHeld(pad.stickRight, v);
        refresh(PadButton::Left, input);
        refresh(PadButton::Right, input);
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        pad.stickUp = stickHeld(pad.stickUp, -v);
        pad.stickDown = stickHeld(pad.stickDown, v);
        refresh(PadButton::Up, input);
        refresh(PadButton::Down, input);
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace voltea
