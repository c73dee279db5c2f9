#pragma once
// Game controllers through SDL's game-controller API: opened as they are plugged in, closed
// as they are pulled out, their buttons (and the left stick, as the d-pad) turned into the
// pad buttons of the frame's input.
#include <SDL2/SDL.h>

#include <map>

#include "platform/engine/input.h"

namespace voltea {

class SdlGamepads {
 public:
  // Starts SDL's controller subsystem; without it the game simply has no controllers.
  SdlGamepads();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Takes the controller events of `e` (true when it was one).
  bool handle(const SDL_Event& e, InputState& input);
  // Lets go of every pad button no controller still holds (after a modal loop ate events).
  void resync(InputState& input) const;
  size_t connected() const { return pads_.size(); }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    // The stick's d-pad directions, held past a threshold and let go below a lower one.
    bool stickLeft = false, stickRight = false, stickUp = false, stickDown = false;
  };
  void open(int deviceIndex);
  void close(SDL_JoystickID id, InputState& input);
  bool anyHolds(PadButton button) const;
  void refresh(PadButton button, InputState& input) const;

  bool started_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
};

// The pad button of an SDL controller button; PadButton::Count for the ones the game ignores.
PadButton padButtonFromSdl(Uint8 button);

}  // namespace voltea
