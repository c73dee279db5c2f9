/*
 * Carries the game from splash to menu and sets up each level. O_VARIABLES prepares services and
 * data, then waits for its animation to end before it opens the menu; in a level,
 * obj_CONTROL_TOTAL creates the controllers, O_AUTO_FPS and ok among them. Both of those read the
 * frame-rate and detail settings from the globals.
 */
#include "shell/startup.h"

#include "platform/engine/world.h"
#include "play/kind_sprite.h"
#include "play/level_start.h"
#include "play/music_controller.h"
#include "play/speed_tables.h"
#include "replay/replay_kinds.h"
#include "run/progress.h"
#include "shell/globals.h"

namespace voltea {

void O_VARIABLES::onCreate() {
  if (Adverts* ads = world().services().adverts) ads->init(VOLTEA_AD_UNIT);
  tidyDataFolder(world());
  sprite = kindSprite(*this);
  imageIndex = 0;
  imageSpeed = 1;
}

void O_VARIABLES::onAnimationEnd() {
  // A zero imageSpeed doubles as the mark that the splash is over, so the menu is opened only
  // once.
  if (!alive() || imageSpeed == 0) return;
  imageSpeed = 0;
  startWithProfile(world());
  int menu = world().rooms().find("MENU_01");
  if (menu >= 0) world().gotoRoom(menu);
}

void obj_control_exit::onRoomStart() {
  globalsOf(world()).roomexit = world().room();
  // Levels come back here: what the last one changed goes to disk now that nobody plays.
  saveProfile(world());
}

void obj_CONTROL_TOTAL::onCreate() {
  World& w = world();
  w.create<C_MUSICA_XD>(kOffscreenX, kOffscreenY);
  w.create<CONTROL_ZOOM>(kOffscreenX, kOffscreenY);
  w.create<O_CONTROL_01>(kOffscreenX, kOffscreenY);
  w.create<O_CONTROL_02>(kOffscreenX, kOffscreenY);
  w.create<O_CONTROL_DE_BOTONES>(kOffscreenX, kOffscreenY);
  w.create<O_CONTROL_PARTICULAS>(kOffscreenX, kOffscreenY);
  w.create<O_TEMA>(kOffscreenX, kOffscreenY);
  w.create<O_AUTO_FPS>(kOffscreenX, kOffscreenY);
  w.create<ok>(kOffscreenX, kOffscreenY);
  // Runs once the controllers above exist and before O_GRABADOR is created.
  beginAttempt(w, /*showNumber=*/true);
  w.create<O_GRABADOR>(kOffscreenX, kOffscreenY);
}

void O_AUTO_FPS::onCreate() {
  sprite = world().sprites().find("sprite652");
  imageSpeed = 0;
}

void O_AUTO_FPS::onRoomStart() {
  Globals& g = globalsOf(world());
  // Any mode other than 60 falls back to 30.
  world().setFrameRate(same(g.fraps, 60) ? 60 : 30);
  if (same(g.low, 1)) destroy();
  // In low detail this sparkle destroys itself in its own onCreate().
  world().create<ok>(0, 0);
}

void O_AUTO_FPS::onStep() {
  imageIndex = same(globalsOf(world()).fraps, 30) ? 1 : 0;
  imageSpeed = 0;
}

void ok::onCreate() {
  const Globals& g = globalsOf(world());
  if (same(g.low, 1)) {
    destroy();
    return;
  }
  sprite = world().sprites().find("S_PARTICULA_CUADRADA");
  imageIndex = 0;
  imageSpeed = perFrame(2, g.fraps);
  xscale = yscale = 0.4;
  // The random place replaces the position passed to create().
  x = world().random().uniform(889);
  y = world().random().uniform(world().roomHeight());
}

void ok::onRoomStart() {
  if (same(globalsOf(world()).low, 1)) destroy();
}

}  // namespace voltea
