/*
 * Splits form text at its separators first and percent-decodes each name and value afterwards. An
 * encoded separator therefore stays inside its value: "a=1%262" gives a the value "1&2".
 */
#include "form.h"

namespace voltea::server {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      // Skips the two digits; the loop's own ++i steps past the "%".
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

FormFields FormFields::parse(std::string_view text, std::size_t maxFields) {
  FormFields form;
  std::size_t start = 0;
  // When no "&" is left, end is the text's size, so start becomes size + 1 and the loop ends.
  while (start <= text.size() && form.fields_.size() < maxFields) {
    std::size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view field = text.substr(start, end - start);
    // Empty pieces are dropped and do not count towards maxFields: "a=1&&b" gives two fields, b
    // with an empty value.
    if (!field.empty()) {
      std::size_t eq = field.find('=');
      std::string_view name = field.substr(0, eq);
      std::string_view value = eq == std::string_view::npos ? std::string_view() : field.substr(eq + 1);
      form.fields_.emplace_back(percentDecode(name), percentDecode(value));
    }
    start = end + 1;
  }
  return form;
}

std::optional<std::string> FormFields::get(std::string_view name) const {
  for (const auto& [key, value] : fields_)
    if (key == name) return value;
  return std::nullopt;
}

std::string FormFields::getOr(std::string_view name, std::string fallback) const {
  auto value = get(name);
  return value ? *value : std::move(fallback);
}

}  // namespace voltea::server
