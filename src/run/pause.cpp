#include "run/pause.h"

#include "content/music/sound_catalogue.h"
#include "platform/engine/world.h"
#include "play/speed_tables.h"
#include "run/practice.h"
#include "run/run_services.h"
#include "shell/globals.h"

namespace voltea {

bool validSpeedIndex(double index) {
  for (double valid : {0, 1, 2, 3, 4, 5, 6, 10})
    if (same(index, valid)) return true;
  return false;
}

// ---- Pause button -----------------------------------------------------------------------

void O_PAUSE_MODE::onStep() {
  x = 0;
  y = 0;
  // A press that began elsewhere and slid onto the button pauses too.
  World& w = world();
  if (alive() && w.input().button(MouseButton::Left).held && w.instanceAtPoint(w.mouseX(), w.mouseY(), kind()) == this)
    openPause(false);
}

void O_PAUSE_MODE::onMousePressed(MouseButton button) {
  if (button == MouseButton::Left && alive()) openPause(false);
}

void O_PAUSE_MODE::onKeyPressed(Key key) {
  if ((key == Key::Escape || key == Key::Backspace) && alive()) openPause(true);
}

void O_PAUSE_MODE::openPause(bool byKey) {
  World& w = world();
  Globals& g = globalsOf(w);
  w.create<O_PAUSE_ATRAS>(0, 0);
  w.create<O_PRACTICE_XD>(250, 300);
  w.create<O_CONTINUE>(444, 350);
  w.create<O_MENU_EXIT>(640, 300);
  if (validSpeedIndex(g.velocidad)) g.velocity = g.velocidad;
  g.velocidad = -1;
  pauseAllSounds(w);
  showInterstitial(w);
  // A click on this button flips the gravity through the ball itself; a key does not.
  if (byKey) flipGravity(w);
  destroy();
}

// ---- The menu ---------------------------------------------------------------------------

void PauseMenuButton::onCreate() {
  HudButton::onCreate();
  depth = kPauseButtonsDepth;
  openedAt = static_cast<double>(world().frame());
}

void PauseMenuButton::fields(FieldVisitor& v) {
  HudButton::fields(v);
  v.field("openedAt", openedAt);
}

bool PauseMenuButton::openedThisStep() const { return openedAt == static_cast<double>(world().frame()); }

void O_PAUSE_ATRAS::onCreate() {
  HudObject::onCreate();
  depth = kPauseBackdropDepth;
}

void O_CONTINUE::onCreate() {
  PauseMenuButton::onCreate();
  imageSpeed = perFrame(1, globalsOf(world()).fraps);
  world().destroyAll(O_SAVE_MAS::kKindNumber);
  world().destroyAll(O_SAVE_MENOS::kKindNumber);
}

void O_CONTINUE::onStep() {
  HudButton::onStep();
  x = 444;
  y = 350;
}

void O_CONTINUE::onMouseReleased(MouseButton button) {
  if (button == MouseButton::Left) resumePlay(false);
}

void O_CONTINUE::onKeyPressed(Key key) {
  if ((key == Key::Space || key == Key::Enter) && !openedThisStep()) resumePlay(key == Key::Enter);
}

void O_CONTINUE::onAnimationEnd() {
  // A practice tune left paused by switching practice off must not come back on resume.
  if (same(globalsOf(world()).save, 0)) stopSound(world(), music::kPracticeMusic);
}

void O_CONTINUE::resumePlay(bool byEnter) {
  World& w = world();
  Globals& g = globalsOf(w);
  // The menu stays up under the restart after the practice toggle; play does not resume then.
  if (!alive() || w.count<P_RESET_ALV>() > 0) return;
  normalSize();
  resumeAllSounds(w);
  if (byEnter) flipGravity(w);
  if (g.save > 0) {
    w.create<O_SAVE_MAS>(375, 440);
    w.create<O_SAVE_MENOS>(500, 440);
  }
  w.destroyAll(O_PRACTICE_XD::kKindNumber);
  w.destroyAll(O_PAUSE_ATRAS::kKindNumber);
  w.destroyAll(O_CONTINUE::kKindNumber);
  w.destroyAll(O_MENU_EXIT::kKindNumber);
  w.create<O_PAUSE_MODE>(0, 0);
  if (validSpeedIndex(g.velocity)) g.velocidad = g.velocity;
}

void O_MENU_EXIT::onStep() {
  HudButton::onStep();
  x = 640;
  y = 300;
}

void O_MENU_EXIT::onMouseReleased(MouseButton button) {
  if (button == MouseButton::Left) leaveLevel(globalsOf(world()).roomexit);
}

void O_MENU_EXIT::onKeyPressed(Key key) {
  if ((key == Key::Escape || key == Key::Backspace) && !openedThisStep())
    leaveLevel(world().rooms().find(kMainMenuRoom));
}

void O_MENU_EXIT::leaveLevel(int room) {
  if (!alive()) return;
  World& w = world();
  Globals& g = globalsOf(w);
  leaveTo(w, room);
  showInterstitial(w);
  // Leaving practice mode ends its tune, which the pause left suspended.
  if (g.save > 0) stopSound(w, music::kPracticeMusic);
  g.save = 0;
  g.nivelentra = 0;
}

}  // namespace voltea
