/*
 * Registers the kinds of a level run in one pass, ending with the attempt text, the new-best mark
 * and the profile notice, which registerProgressKinds adds.
 */
#include "run/run_kinds.h"

#include "run/death.h"
#include "run/hud.h"
#include "run/hud_button.h"
#include "run/level_end.h"
#include "run/pause.h"
#include "run/practice.h"
#include "run/progress.h"

namespace voltea {

void registerRunKinds(KindRegistry& k) {
  k.add<P_MUERTE>();
  k.add<HudObject>();
  // The second type is the class the kind derives from; HudObject, HudButton and PauseMenuButton
  // are each added before the kinds that name them.
  k.add<la_wea_sida, HudObject>();
  k.add<O_PROGRESS_BAR, HudObject>();
  k.add<O_BARRITA_10, HudObject>();
  k.add<object160, HudObject>();
  k.add<O_LEVEL_COMPLETED, HudObject>();
  k.add<O_PAUSE_MODE, HudObject>();
  k.add<O_PAUSE_ATRAS, HudObject>();
  k.add<HudButton, HudObject>();
  k.add<O_SAVE_MAS, HudButton>();
  k.add<O_SAVE_MENOS, HudButton>();
  k.add<O_PRACTICE_KEYS>();
  k.add<O_PRACTICE_XD, HudButton>();
  k.add<PauseMenuButton, HudButton>();
  k.add<O_CONTINUE, PauseMenuButton>();
  k.add<O_MENU_EXIT, PauseMenuButton>();
  k.add<O_DIAMANTE, PIEZA>();
  k.add<RIP_DIAMANTE>();
  k.add<P_RESET_ALV>();
  registerProgressKinds(k);
}

}  // namespace voltea
