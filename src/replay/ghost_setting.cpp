/*
 * Keeps the box's picture in step with the profile's ghost setting, where any value but 1 counts
 * as off.
 */
#include "replay/ghost_setting.h"

#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

void CASILLA_FANTASMA::toggle() {
  double& ghost = globalsOf(world()).profile.data.settings.ghost;
  ghost = ghost == 1 ? 0 : 1;
}

void CASILLA_FANTASMA::onStep() { imageIndex = globalsOf(world()).profile.data.settings.ghost == 1 ? 1 : 0; }

}  // namespace voltea
