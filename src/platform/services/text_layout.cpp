/*
 * Breaks UTF-8 text into lines that fit a width, and shrinks or cuts it where it must fit a box.
 * Widths come from the renderer passed in, so the breaks follow its font; the estimate here serves
 * renderers that do not measure for themselves. Text is split at its own line breaks, then between
 * words, then inside a word too wide for a line. The box layout repeats this at smaller sizes
 * before it drops lines.
 */
#include "platform/services/text_layout.h"

#include <algorithm>
#include <cmath>

namespace voltea {

namespace {

// Goes by the lead byte alone: 0xE2 gives 3. A stray continuation byte counts as 1, so callers
// always move forward.
size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The pieces are views into `text` and must not outlive it. "a\n\nb" gives "a", "" and "b"; a
// break at the very end adds no empty line, and empty text gives none.
std::vector<std::string_view> hardLines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    out.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// Breaks one word too wide for a line between its characters.
void breakWord(const Renderer& r, std::string_view word, int size, double maxWidth,
               std::vector<std::string>& out, std::string& line) {
  for (size_t i = 0; i < word.size();) {
    // Clamped to the bytes left, for a character cut off at the end of the word.
    size_t n = std::min(utf8Length(static_cast<unsigned char>(word[i])), word.size() - i);
    std::string longer = line;
    longer.append(word.substr(i, n));
    // An empty line takes its first character even if that is too wide, so no empty line is put
    // out. The last piece stays in `line` for the next words to join.
    if (!line.empty() && r.textWidth(longer, size) > maxWidth) {
      out.push_back(std::move(line));
      line.assign(word.substr(i, n));
    } else {
      line = std::move(longer);
    }
    i += n;
  }
}

}  // namespace

double Renderer::textWidth(std::string_view line, int size) const {
  // Wider than the bold face's average letter: capitals and digits run about 0.72 of the
  // size, lower case about 0.62.
  double width = 0;
  for (size_t i = 0; i < line.size();) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    // "Ab" at size 10 comes to (0.78 + 0.66) * 10 = 14.4.
    width += (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ? 0.78 : 0.66;
    i += utf8Length(c);
  }
  return width * size;
}

std::vector<std::string> wrapText(const Renderer& r, std::string_view text, int size, double maxWidth) {
  std::vector<std::string> out;
  for (std::string_view hard : hardLines(text)) {
    std::string line;
    size_t i = 0;
    bool any = false;
    while (i < hard.size()) {
      size_t end = hard.find(' ', i);
      if (end == std::string_view::npos) end = hard.size();
      std::string_view word = hard.substr(i, end - i);
      i = end + 1;
      // Runs of spaces collapse to one, and leading or trailing ones vanish.
      if (word.empty()) continue;
      std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (r.textWidth(longer, size) <= maxWidth) {
        line = std::move(longer);
      } else {
        if (!line.empty()) out.push_back(std::move(line));
        line.clear();
        if (r.textWidth(word, size) <= maxWidth) line.assign(word);
        else breakWord(r, word, size, maxWidth, out, line);
      }
      any = true;
    }
    // A line without words is kept as an empty one, so blank lines in the text survive.
    if (!line.empty() || !any) out.push_back(std::move(line));
  }
  return out;
}

int fittingSize(const Renderer& r, std::string_view line, int size, double maxWidth, int minSize) {
  for (int s = size; s > minSize; --s)
    if (r.textWidth(line, s) <= maxWidth) return s;
  // Returned without being measured, so the line may still be too wide.
  return minSize;
}

std::string cutToWidth(const Renderer& r, std::string_view line, int size, double maxWidth) {
  if (r.textWidth(line, size) <= maxWidth) return std::string(line);
  std::string cut(line);
  constexpr std::string_view kEllipsis = "…";
  // An ellipsis already at the end is taken off first, so the result does not end in two.
  if (cut.size() >= kEllipsis.size() && std::string_view(cut).substr(cut.size() - kEllipsis.size()) == kEllipsis)
    cut.resize(cut.size() - kEllipsis.size());
  while (!cut.empty() && r.textWidth(cut + std::string(kEllipsis), size) > maxWidth) {
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
    if (!cut.empty()) cut.pop_back();  // the character's first byte
  }
  // If no character fits beside it, the ellipsis is returned alone, even where it is wider than
  // maxWidth.
  return cut + std::string(kEllipsis);
}

TextBlock layoutText(const Renderer& r, std::string_view text, int size, int minSize, double maxWidth,
                     double maxHeight, double spacing) {
  TextBlock block;
  for (int s = size; s >= minSize; --s) {
    block.size = s;
    block.lineHeight = std::ceil(s * spacing);
    block.lines = wrapText(r, text, s, maxWidth);
    if (block.lines.size() * block.lineHeight <= maxHeight + 0.5) return block;
  }
  // A height of 100 with lines of 30 has room for 3; at least one line is kept however low the box
  // is.
  size_t room = static_cast<size_t>(std::max(1.0, std::floor((maxHeight + 0.5) / block.lineHeight)));
  if (block.lines.size() > room) {
    block.lines.resize(room);
    std::string& last = block.lines.back();
    // The mark is added before cutting so that it shows even when the last line fits whole.
    last = cutToWidth(r, last + "…", block.size, maxWidth);
  }
  return block;
}

}  // namespace voltea
