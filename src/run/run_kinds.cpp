#include "run/run_kinds.h"

#include "run/death.h"
#include "run/hud.h"

namespace voltea {

void registerRunKinds(KindRegistry& k) {
  k.add<P_MUERTE>();
  k.add<HudObject>();
  k.add<la_wea_sida, HudObject>();
  k.add<O_PROGRESS_BAR, HudObject>();
  k.add<O_BARRITA_10, HudObject>();
  k.add<O_SAVE_MAS, HudObject>();
  k.add<O_SAVE_MENOS, HudObject>();
  k.add<O_PAUSE_MODE, HudObject>();
  k.add<O_LEVEL_COMPLETED, HudObject>();
}

}  // namespace voltea
