#pragma once
// Laying text out in a given width with the renderer's own measure: line breaks kept, long
// lines broken between words (inside a word only when one word alone is too wide).
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/renderer.h"

namespace voltea {

// The lines of `text` ("\n", "\r\n" or "\r" break them) wrapped to `maxWidth`.
std::vector<std::string> wrapText(const Renderer& r, std::string_view text, int size, double maxWidth);

// The largest size from `size` down to `minSize` at which `line` is at most `maxWidth` wide
// (`minSize` when none is).
int fittingSize(const Renderer& r, std::string_view line, int size, double maxWidth, int minSize);

// `line` cut at a character so that it and a closing ellipsis fit `maxWidth` (unchanged when
// it fits whole).
std::string cutToWidth(const Renderer& r, std::string_view line, int size, double maxWidth);

// A text wrapped to a box: the size it takes and its lines.
struct TextBlock {
  int size = 0;
  double lineHeight = 0;
  std::vector<std::string> lines;
};
// Wraps `text` to `maxWidth` at `size`, stepping the size down to `minSize` until the lines
// take at most `maxHeight` (line height `size` times `spacing`); at `minSize` the lines that
// still do not fit are dropped and the last one kept ends in an ellipsis.
TextBlock layoutText(const Renderer& r, std::string_view text, int size, int minSize, double maxWidth,
                     double maxHeight, double spacing);

}  // namespace voltea
