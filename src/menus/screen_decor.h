#pragma once
// What every screen shows besides its controls: its background picture and its texts.
#include "platform/engine/instance.h"

namespace voltea {

// Puts the screen's background picture on the first layer, drifting slowly.
class O_FONDO : public Instance {
  VOLTEA_KIND(O_FONDO, 1070)
 public:
  O_FONDO() { visible = false; }
  void onCreate() override;
};

class World;

// The width a screen's title may take, centred on the screen: clear of the back button at
// the top left (which reaches x 160) and as far from the right edge, and narrower where a
// button stands beside the title.
constexpr double kTitleWidth = 2 * (444.5 - 172);
double titleWidth(World& world);

// Draws the screen's title and fixed texts in the outlined font.
class O_TITULO : public Instance {
  VOLTEA_KIND(O_TITULO, 1071)
 public:
  O_TITULO() { depth = -50; }
  void onDraw(Renderer& r) override;
};

}  // namespace voltea
