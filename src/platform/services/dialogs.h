#pragma once
// Modal dialogs: the frame loop waits until the player answers.
#include <optional>
#include <string>

namespace voltea {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void message(const std::string& text) = 0;
  virtual bool question(const std::string& text) = 0;
  // Returns the text typed, or nothing when cancelled. `masked` hides what is typed.
  virtual std::optional<std::string> prompt(const std::string& caption, const std::string& fallback,
                                            bool masked) = 0;
};

}  // namespace voltea
