#include "platform/sdl/dialog_layout.h"

#include <algorithm>

namespace voltea {

namespace {

constexpr double kPanelWidth = 620, kNarrowest = 420, kPad = 30, kTextWidth = kPanelWidth - 2 * kPad;
constexpr double kFieldHeight = 52, kButtonHeight = 52, kButtonWidth = 200, kGap = 22;
constexpr double kMaxTextHeight = 250;  // the rest of the screen's 500 is padding, field and buttons

}  // namespace

DialogLayout layoutDialog(const Renderer& r, std::string_view text, bool withField,
                          const std::vector<std::string>& labels) {
  DialogLayout d;
  d.text = layoutText(r, text, 24, 15, kTextWidth, kMaxTextHeight, 1.3);
  d.hasField = withField;
  double textHeight = d.text.lines.size() * d.text.lineHeight;
  double height = kPad + textHeight + kGap + (withField ? kFieldHeight + kGap : 0) + kButtonHeight + kPad;
  double top = std::max(10.0, 250 - height / 2);
  // A short message gets a panel to its measure; a prompt keeps room for typing.
  double width = kPanelWidth;
  if (!withField) {
    double widest = 0;
    for (const std::string& line : d.text.lines) widest = std::max(widest, r.textWidth(line, d.text.size));
    double buttons = labels.size() * kButtonWidth + (labels.size() > 1 ? (labels.size() - 1) * kGap * 2 : 0);
    width = std::clamp(std::max(widest, buttons) + 2 * kPad, kNarrowest, kPanelWidth);
  }
  d.panel = Rect{DialogLayout::kCentreX - width / 2, top, DialogLayout::kCentreX + width / 2, top + height};
  d.textTop = top + kPad;
  double y = d.textTop + textHeight + kGap;
  if (withField) {
    d.field = Rect{d.panel.left + kPad, y, d.panel.right - kPad, y + kFieldHeight};
    y += kFieldHeight + kGap;
  }
  d.labels = labels;
  size_t n = labels.size();
  double total = n * kButtonWidth + (n > 1 ? (n - 1) * kGap * 2 : 0);
  double x = DialogLayout::kCentreX - total / 2;
  // The longest label sets one size for all, small enough for the narrowest button.
  d.buttonTextSize = 22;
  for (const std::string& label : labels)
    d.buttonTextSize = std::min(d.buttonTextSize, fittingSize(r, label, 22, kButtonWidth - 24, 12));
  for (size_t i = 0; i < n; ++i) {
    d.buttons.push_back(Rect{x, y, x + kButtonWidth, y + kButtonHeight});
    x += kButtonWidth + kGap * 2;
  }
  return d;
}

}  // namespace voltea
