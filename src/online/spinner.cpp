/*
 * Spinners are counted by their instances: showing creates one, removing destroys the first found,
 * so each show needs its own removal.
 */
#include "online/spinner.h"

#include "platform/engine/world.h"

namespace voltea {

void obj_loading::onCreate() {
  sprite = world().sprites().find("spr_loading");
  imageSpeed = 0;
}

// Clockwise: angles grow counterclockwise.
void obj_loading::onStep() { angle -= 3; }

void showSpinner(World& world) { world.create<obj_loading>(kScreenWidth / 2.0, kScreenHeight / 2.0); }

// Does nothing when none is shown.
void removeSpinner(World& world) {
  if (obj_loading* s = world.first<obj_loading>()) s->destroy();
}

bool spinnerShown(World& world) { return world.count<obj_loading>() > 0; }

}  // namespace voltea
