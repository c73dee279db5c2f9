#pragma once
// Modal dialogs of the window: message and yes/no through the system's message box, the text
// prompt as a small loop drawn in the game window itself.
#include <optional>
#include <string>

#include "platform/services/dialogs.h"

namespace voltea {

class SdlWindow;
class SdlRenderer;

class SdlDialogs final : public Dialogs {
 public:
  SdlDialogs(SdlWindow& window, SdlRenderer& renderer) : window_(window), renderer_(renderer) {}

  void message(const std::string& text) override;
  bool question(const std::string& text) override;
  std::optional<std::string> prompt(const std::string& caption, const std::string& fallback,
                                    bool masked) override;

  // Longest answer a prompt accepts, in bytes.
  static constexpr size_t kMaxAnswer = 256;

 private:
  void drawPrompt(const std::string& caption, const std::string& shown, bool caretOn,
                  int hover) const;

  SdlWindow& window_;
  SdlRenderer& renderer_;
};

// Removes the last UTF-8 character of `s`.
void popUtf8(std::string& s);

}  // namespace voltea
