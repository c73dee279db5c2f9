#pragma once
// Modal dialogs of the window, drawn by the game in its own look: the frame the game showed
// when the dialog opened, darkened, under a panel with the text, a field for prompts, and the
// buttons. Mouse, touch, keys (Enter, Escape, arrows, Tab) and a gamepad answer them.
#include <SDL2/SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/dialogs.h"

namespace voltea {

class DrawTarget;
class SdlWindow;
class SdlRenderer;
struct DialogLayout;

class SdlDialogs final : public Dialogs {
 public:
  // Draws the game's current picture into the target it is given (World::draw).
  using Scene = std::function<void(DrawTarget&)>;

  SdlDialogs(SdlWindow& window, SdlRenderer& renderer) : window_(window), renderer_(renderer) {}
  SdlDialogs(const SdlDialogs&) = delete;
  SdlDialogs& operator=(const SdlDialogs&) = delete;

  // What stands frozen behind a dialog; without it the dialog stands on a plain background.
  void setScene(Scene scene) { scene_ = std::move(scene); }

  void message(const std::string& text) override;
  bool question(const std::string& text) override;
  std::optional<std::string> prompt(const std::string& caption, const std::string& fallback,
                                    bool masked) override;

  // Longest answer a prompt accepts, in bytes.
  static constexpr size_t kMaxAnswer = 256;

 private:
  struct Request {
    std::string text;
    std::vector<std::string> labels;  // left to right
    int chosenByEnter = 0;            // the button focused first
    int chosenByEscape = -1;          // -1: Escape closes without a choice
    bool field = false;
    bool masked = false;
    std::string typed;
  };
  struct Answer {
    int button = -1;  // -1: closed without a choice (Escape with no cancel button, quit)
    std::string typed;
  };
  Answer run(Request request);
  void captureBackdrop();
  void releaseBackdrop();
  void draw(const DialogLayout& layout, const Request& request, bool caretOn, int focus, int hover) const;

  SdlWindow& window_;
  SdlRenderer& renderer_;
  Scene scene_;
  SDL_Texture* backdrop_ = nullptr;
};

// Removes the last UTF-8 character of `s`.
void popUtf8(std::string& s);

}  // namespace voltea
