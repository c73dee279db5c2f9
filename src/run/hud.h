#pragma once
// The level's HUD: the strip under the top edge and the progress bar with its fill. Every
// level shows them in both modes.
#include "platform/engine/instance.h"

namespace voltea {

// Drawing depths of the run's objects: HUD over the level, the pause menu over the HUD, the
// completion screen and the restart transition over everything.
constexpr double kHudDepth = -100;
constexpr double kPauseBackdropDepth = -1000;
constexpr double kPauseButtonsDepth = -1010;
constexpr double kCompletionDepth = -2000;
constexpr double kTransitionDepth = -3000;

// An on-screen object: its kind's sprite, still unless it says otherwise, over the level.
class HudObject : public Instance {
  VOLTEA_KIND(HUD, 370)
 public:
  void onCreate() override;
};

class la_wea_sida : public HudObject {
  VOLTEA_KIND(la_wea_sida, 371)
};

// The bar's frame, held at (444, 50).
class O_PROGRESS_BAR : public HudObject {
  VOLTEA_KIND(O_PROGRESS_BAR, 372)
 public:
  void onStep() override;
};

// The bar's fill: its x scale is how far the level has run, 1 for a full bar.
class O_BARRITA_10 : public HudObject {
  VOLTEA_KIND(O_BARRITA_10, 373)
 public:
  void onCreate() override;
  void onStep() override;
};

// The completed bar, in the fill's place once the level is beaten.
class object160 : public HudObject {
  VOLTEA_KIND(object160, 378)
};

// Fill per step of built-in level 1 to 31 at `fps`; 0 for any other level.
double fillIncrement(double level, double fps);

}  // namespace voltea
