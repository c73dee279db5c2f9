#pragma once
// The game window: 889x500 game pixels scaled to whatever size the window has (letterboxed),
// full screen on and off, and the events of each frame turned into the game's input.
#include <SDL2/SDL.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/engine/geometry.h"
#include "platform/engine/input.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/services/system.h"

namespace voltea {

class SdlWindow final : public WindowMode {
 public:
  // Starts SDL video and opens the window (hidden when `hidden`). Null with `error` set when
  // no window can be made.
  static std::unique_ptr<SdlWindow> open(const std::string& title, bool hidden,
                                         std::string* error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

  // WindowMode. Asking for the mode already in force does nothing, so it may be called every frame.
  void setFullscreen(bool on) override;
  bool fullscreen() const override;

  // Moves `input` to the next frame (pressed/released/typed cleared) and adds this frame's
  // events. Returns false once the player has asked to close the window.
  bool pollEvents(InputState& input);
  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }

  // Keys the window keeps for itself, counted since the last take: F11 and Alt+Enter ask for
  // full screen on or off, F3 for the frame-timing overlay. The game never sees them.
  int takeFullscreenToggles() { return std::exchange(fullscreenToggles_, 0); }
  int takeOverlayToggles() { return std::exchange(overlayToggles_, 0); }
  const SdlGamepads& gamepads() const { return gamepads_; }

  // A window-pixel position (as mouse events give it) on the 889x500 game screen.
  Vec2 windowToScreen(double wx, double wy) const;

  // Modal loops (dialogs) take events from the queue; afterwards buttons may have been let go
  // unseen. The next pollEvents releases whatever is no longer held.
  void markModal() { resync_ = true; }

 private:
  SdlWindow(SDL_Window* w, SDL_Renderer* r) : window_(w), renderer_(r) {}
  void handle(const SDL_Event& e, InputState& input);
  bool windowKey(const SDL_KeyboardEvent& key);
  void moveToFinger(float fx, float fy, InputState& input) const;
  void resync(InputState& input);
  void applyFullscreen(bool on);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  bool quit_ = false;
  bool resync_ = false;
  bool fullscreen_ = false;
  SDL_FingerID finger_ = 0;          // the finger that steers the pointer
  std::set<SDL_FingerID> fingers_;   // every finger down
  int fullscreenToggles_ = 0;
  int overlayToggles_ = 0;
  SDL_Rect windowedBounds_{0, 0, 0, 0};  // where the window was before full screen
  SdlGamepads gamepads_;
};

// The key of input.h for an SDL key, Key::None for keys the game ignores.
Key keyFromSdl(SDL_Keycode key);

}  // namespace voltea
