#pragma once
// The level's on-screen objects: the HUD strip, the progress bar, the checkpoint buttons,
// the pause button and the completion screen.
#include "platform/engine/instance.h"

namespace voltea {

class HudObject : public Instance {
  VOLTEA_KIND(HUD, 370)
 public:
  void onCreate() override;
};

#define VOLTEA_HUD(NAME, NUMBER)                                      \
  class NAME : public HudObject {                                     \
    VOLTEA_KIND(NAME, NUMBER)                                         \
  };
VOLTEA_HUD(la_wea_sida, 371)
VOLTEA_HUD(O_PROGRESS_BAR, 372)
VOLTEA_HUD(O_BARRITA_10, 373)
VOLTEA_HUD(O_SAVE_MAS, 374)
VOLTEA_HUD(O_SAVE_MENOS, 375)
VOLTEA_HUD(O_PAUSE_MODE, 376)
VOLTEA_HUD(O_LEVEL_COMPLETED, 377)
#undef VOLTEA_HUD

}  // namespace voltea
