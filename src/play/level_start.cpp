/*
 * Prepares a level room and then drives its view. Room start resets the play globals, sets the
 * opening theme and builds the HUD; after that the controllers turn zoom and angle from the
 * globals into the size and rotation of view 0. The theme layer follows that view, while the page
 * marker takes its place from the selected page.
 */
#include "play/level_start.h"

#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "play/effects.h"
#include "play/kind_sprite.h"
#include "play/speed_tables.h"
#include "play/theme.h"
#include "run/hud.h"
#include "run/pause.h"
#include "run/practice.h"
#include "shell/globals.h"
#include "shell/startup.h"

namespace voltea {

void O_CONTROL_DE_BOTONES::reset() {
  Globals& g = globalsOf(world());
  g.zoom = 1;
  g.tema = 0;
  g.velocidad = 1;
  g.scala = 0;
  g.grav = 0;
  g.angle = 0;
}

void O_CONTROL_DE_BOTONES::onGlobalMousePressed(MouseButton button) {
  if (button == MouseButton::Left) world().create<O_PARTICULA_MOUSE>(world().mouseX(), world().mouseY());
}

void O_CONTROL_PARTICULAS::onCreate() {
  sprite = kindSprite(*this);
  imageSpeed = perFrame(1, globalsOf(world()).fraps);
}

void O_CONTROL_PARTICULAS::onRoomStart() {
  World& w = world();
  Globals& g = globalsOf(w);
  // Under low detail the sparkle source ends, but the level is still set up.
  if (same(g.low, 1)) destroy();
  g.tema = 13;
  setBackgroundPicture(*this, 2);
  w.create<ok>(0, 0);
  w.create<la_wea_sida>(0, 25);
  w.create<O_PROGRESS_BAR>(444, 50);
  w.create<O_BARRITA_10>(250, 50);
  bool practice = g.save > 0;
  if (practice) {
    w.create<O_SAVE_MAS>(375, 440);
    w.create<O_SAVE_MENOS>(500, 440);
  }
  w.create<O_PAUSE_MODE>(0, 0);
  // Comes last, once the HUD objects and the starting theme are in place.
  if (practice) writeCheckpoint(w, 1);
}

void O_CONTROL_PARTICULAS::onAnimationEnd() { world().create<ok>(0, 0); }

void CONTROL_ZOOM::onStep() {
  auto& view = world().views()[0];
  // The view is sized before factor moves, so each change shows one step later. Going from mode 1
  // to mode 2 takes 20 steps of 0.01, ending at 1066.8 by 600.
  view.w = 889 * factor;
  view.h = 500 * factor;
  double zoom = globalsOf(world()).zoom;
  double target = same(zoom, 2) ? 1.2 : same(zoom, 3) ? 0.8 : 1.0;
  // Landing exactly on the target once within tolerance keeps factor from swinging around it
  // through rounding.
  if (same(factor, target)) factor = target;
  else if (factor < target) factor = same(factor + 0.01, target) ? target : factor + 0.01;
  else factor = same(factor - 0.01, target) ? target : factor - 0.01;
}

void CONTROL_ZOOM::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("factor", factor);
}

void O_CONTROL_01::onStep() {
  Globals& g = globalsOf(world());
  // The angle is kept in the globals, so this controller and its opposite add to one shared value.
  g.angle += perFrame(1, g.fraps);
  world().views()[0].angle = g.angle;
}

void O_CONTROL_02::onStep() {
  Globals& g = globalsOf(world());
  g.angle -= perFrame(1, g.fraps);
  world().views()[0].angle = g.angle;
}

void O_TEMA::onCreate() {
  sprite = kindSprite(*this);
  imageSpeed = 0;
  depth = 10000;
  tintFromTheme(*this);
  followView();
}

void O_TEMA::onRoomStart() {
  followView();
  xscale = 40;
  yscale = 60;
}

void O_TEMA::onBeginStep() { tintFromTheme(*this); }

void O_TEMA::followView() {
  const auto& view = world().views()[0];
  x = view.x;
  y = view.y;
}

void object107::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
  tintFromTheme(*this);
}

void object107::onDraw(Renderer& r) {
  if (sprite >= 0) {
    drawSelf(r);
    return;
  }
  r.drawRoundRect(x - 32, y - 7, x + 32, y + 7, 7, blend, alpha, false);
  r.drawRoundRect(x - 32, y - 7, x + 32, y + 7, 7, Color{255, 255, 255}, alpha, true);
}

void object107::onBeginStep() { tintFromTheme(*this); }
void object107::onEndStep() { tintFromTheme(*this); }

void object107::onStep() {
  static constexpr double kX[17] = {0, 240, 340, 440, 540, 640, 340, 440, 540,
                                     340, 440, 540, 240, 340, 440, 540, 640};
  double page = globalsOf(world()).nivelmira;
  int p = truncatedTo<int>(page).value_or(0);
  // A fractional or out-of-range page leaves the marker where it was. Entry 0 of kX is never used;
  // page 7 gives x 440 and page 12 gives 240.
  if (p < 1 || p > 16 || p != page) return;
  x = kX[p];
  y = 380;
}

}  // namespace voltea
