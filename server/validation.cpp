/*
 * Checks the bytes of names and levels without keeping state between calls. isAcceptableUserName
 * adds a spacing rule to isAcceptableName, which validates the UTF-8 before utf8Length counts
 * characters. isTransportForm decodes each Base64 piece only to test it and discards the bytes.
 */
#include "validation.h"

#include <sodium.h>

#include <vector>

#include "name_key.h"

namespace voltea::server {

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra;
    char32_t code;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte must lie inside the text: a three-byte lead at index 1 needs
    // index 3, so a text of size 3 is refused.
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // Indexed by the number of extra bytes, kMinimum exposes overlong forms: C0 80 decodes to 0,
    // below 0x80.
    if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::size_t utf8Length(std::string_view text) {
  // Counts the bytes that are not continuation bytes, so "ñ" with its two bytes counts once.
  std::size_t count = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

bool isAcceptableName(std::string_view name, std::size_t maxChars) {
  if (name.empty() || name.size() > limits::kNameBytes || !isValidUtf8(name)) return false;
  if (utf8Length(name) > maxChars) return false;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (c == ':' || c == '|' || c == ';' || u < 0x20 || u == 0x7F) return false;
  }
  // Names made only of spaces would show as nothing in the lists.
  return name.find_first_not_of(' ') != std::string_view::npos && !hasHiddenCharacters(name);
}

bool isAcceptableUserName(std::string_view name) {
  return isAcceptableName(name, limits::kUserNameChars) && !hasIrregularSpaces(name);
}

bool isTransportForm(std::string_view content) {
  if (content.empty() || content.size() > limits::kLevelBytes) return false;
  std::vector<unsigned char> decoded;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find(';', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view piece = content.substr(start, end - start);
    if (piece.size() % 4 != 0) return false;
    // Four characters give at most three bytes; the buffer is reused for each piece.
    decoded.resize(piece.size() / 4 * 3 + 1);
    std::size_t length = 0;
    const char* last = nullptr;
    // Given an end pointer, the decoder can succeed before the piece ends, so last must reach its
    // end. Empty pieces skip decoding and pass.
    if (!piece.empty() &&
        (sodium_base642bin(decoded.data(), decoded.size(), piece.data(), piece.size(), nullptr, &length, &last,
                           sodium_base64_VARIANT_ORIGINAL) != 0 ||
         last != piece.data() + piece.size())) {
      return false;
    }
    // After a final ";" start equals the size and the loop ends.
    start = end + 1;
  }
  return true;
}

}  // namespace voltea::server
