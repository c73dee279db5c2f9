#pragma once
// Where the parts of a dialog drawn by the game stand on the 889x500 screen: a panel in the
// middle, its text wrapped inside, an optional text field, and one or two buttons. Pure
// layout, measured with the renderer's font, so that it can be checked without a window.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/geometry.h"
#include "platform/services/renderer.h"
#include "platform/services/text_layout.h"

namespace voltea {

struct DialogLayout {
  Rect panel;
  TextBlock text;
  double textTop = 0;  // first line's top; lines are centred on the panel
  bool hasField = false;
  Rect field;
  std::vector<Rect> buttons;
  std::vector<std::string> labels;
  int buttonTextSize = 22;
  static constexpr double kCentreX = 444.5;
};

// `labels`: one or two buttons, left to right.
DialogLayout layoutDialog(const Renderer& r, std::string_view text, bool withField,
                          const std::vector<std::string>& labels);

}  // namespace voltea
