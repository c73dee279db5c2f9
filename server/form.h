#pragma once
// Decoding of URL query strings and application/x-www-form-urlencoded bodies.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace voltea::server {

// "%41" becomes "A" and "+" a space; a "%" not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text);

class FormFields {
 public:
  // Fields are split at "&", names from values at the first "=". Parsing stops after maxFields.
  static FormFields parse(std::string_view text, std::size_t maxFields = 64);

  // The first value given for the name, if any.
  std::optional<std::string> get(std::string_view name) const;
  std::string getOr(std::string_view name, std::string fallback = {}) const;
  std::size_t size() const { return fields_.size(); }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace voltea::server
