#include "menus/settings.h"

#include "platform/engine/world.h"
#include "play/speed_tables.h"
#include "run/progress.h"
#include "shell/globals.h"

namespace voltea {

void CheckBox::onCreate() {
  sprite = world().sprites().find("S_GG_XD");
  imageIndex = 0;
  imageSpeed = 0;
}

void CheckBox::onMousePressed(MouseButton b) {
  if (b != MouseButton::Left) return;
  World& w = world();  // the low-detail box restarts the screen
  toggle();
  saveProfile(w);
}

void CASILLA_FPS::toggle() {
  Globals& g = globalsOf(world());
  g.fraps = same(g.fraps, 60) ? 30 : 60;
}

void CASILLA_FPS::onStep() { imageIndex = same(globalsOf(world()).fraps, 60) ? 1 : 0; }

void CASILLA_LOW_DETAIL::toggle() {
  Globals& g = globalsOf(world());
  g.low = same(g.low, 1) ? 0 : 1;
  world().restartRoom();
}

void CASILLA_LOW_DETAIL::onRoomStart() { imageIndex = same(globalsOf(world()).low, 1) ? 1 : 0; }

void CASILLA_FULL::toggle() {
  Globals& g = globalsOf(world());
  g.full = same(g.full, 1) ? 0 : 1;
}

void CASILLA_FULL::onStep() {
  bool on = same(globalsOf(world()).full, 1);
  if (WindowMode* window = world().services().window) window->setFullscreen(on);
  imageIndex = on ? 1 : 0;
}

}  // namespace voltea
