/*
 * Lets the player pick a ball icon and previews it. A release on a button stores its slot in the
 * shared globals and saves the profile; the rings and the preview read that same value again on
 * every draw or step, so they follow without being told.
 */
#include "menus/icons.h"

#include <string>

#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "play/speed_tables.h"
#include "run/progress.h"
#include "shell/globals.h"

namespace voltea {

namespace {
// Slot 3 gives "S_PLAYER_05_3_ANTI" when falling and "S_PLAYER_05_3" when rising.
std::string ballSprite(int slot, bool falling) {
  return "S_PLAYER_05_" + std::to_string(slot) + (falling ? "_ANTI" : "");
}
}  // namespace

void IconButton::onCreate() {
  sprite = world().sprites().find(ballSprite(slot(), true));
  imageSpeed = 0;
  xscale = yscale = 0.85;
}

void IconButton::onMouseReleased(MouseButton b) {
  if (b != MouseButton::Left) return;
  globalsOf(world()).player = slot();
  saveProfile(world());
}

void IconButton::onDraw(Renderer& r) {
  // The chosen icon stands in a ring.
  if (same(globalsOf(world()).player, slot())) {
    r.drawEllipse(x, y, 48, 48, Color{0, 230, 255}, 0.25, false);
    r.drawEllipse(x, y, 48, 48, Color{0, 230, 255}, 1, true);
    r.drawEllipse(x, y, 51, 51, Color{255, 255, 255}, 0.8, true);
  }
  drawSelf(r);
}

void object100::showIcon() {
  const Globals& g = globalsOf(world());
  int slot = truncatedTo<int>(g.player).value_or(1);
  // An unusable stored value shows icon 1; the stored value itself stays unchanged.
  if (slot < 1 || slot > 15) slot = 1;
  sprite = world().sprites().find(ballSprite(slot, same(g.grav, 0)));
  imageSpeed = 1;
}

}  // namespace voltea
