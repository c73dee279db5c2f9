/*
 * Splits, counts and trims UTF-8 text by telling lead bytes from continuation bytes. Only the
 * splitter validates; counting and erasing go by the byte class alone, so for malformed text the
 * count can differ from the number of characters split out.
 */
#include "platform/engine/typed_text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace voltea {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Each two bytes of UTF-8.
constexpr std::string_view kSpanishLetters[] = {"á", "é", "í", "ó", "ú", "ü", "ñ",
                                                "Á", "É", "Í", "Ó", "Ú", "Ü", "Ñ"};

size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

size_t characterCount(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += isContinuation(c) ? 0 : 1;
  return n;
}

std::vector<std::string> utf8Characters(std::string_view text) {
  // Indexed by sequence length: C1 81 decodes to 0x41, below the two-byte minimum 0x80, so it is
  // dropped.
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = sequenceLength(lead);
    bool whole = length > 0 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k) whole = isContinuation(static_cast<unsigned char>(text[i + k]));
    if (whole && length > 1) {
      // The lead byte keeps 7 - length payload bits: C3 B1 gives 3, then 3 << 6 | 0x31 = 0xF1, ñ.
      uint32_t code = lead & (0x7F >> length);
      for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      whole = code >= kSmallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    }
    if (!whole) {
      // Skips a single byte, so a good character right after a cut sequence is still found.
      ++i;
      continue;
    }
    out.emplace_back(text.substr(i, length));
    i += length;
  }
  return out;
}

void eraseLastCharacter(std::string& text) {
  // Pops continuation bytes until a lead or ASCII byte has gone; empty text stays empty.
  while (!text.empty()) {
    bool lead = !isContinuation(static_cast<unsigned char>(text.back()));
    text.pop_back();
    if (lead) break;
  }
}

bool isNameLetter(std::string_view character) {
  if (character.size() == 1) {
    char c = character.front();
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  }
  return std::find(std::begin(kSpanishLetters), std::end(kSpanishLetters), character) != std::end(kSpanishLetters);
}

}  // namespace voltea
