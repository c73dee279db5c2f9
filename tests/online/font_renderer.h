#pragma once
// A renderer for tests that draws nothing and measures text with the window's font, as the
// game does in a window; tests keep what they need of drawText.
#include <string_view>

#include "platform/sdl/sdl_text.h"
#include "platform/services/renderer.h"

namespace voltea::test {

class FontRenderer : public NullRenderer {
 public:
  double textWidth(std::string_view line, int size) const override { return font.lineWidth(line, size); }
  mutable SdlText font;
};

}  // namespace voltea::test
