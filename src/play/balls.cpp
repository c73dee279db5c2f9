/*
 * Runs both balls from creation to removal: each step sets gravity from the shared globals, and
 * each end step checks the room bounds, then renews trail, scale and icon. The two balls read the
 * same grav with opposite meaning, so one flip by the main ball turns both. Contacts arrive
 * through land and the touch methods, several of which write speed, size, theme or floor style
 * into the globals for other objects to read. Deaths and finishes pass through removeBy, whose
 * alive test lets a ball go only once.
 */
#include "play/balls.h"

#include <array>
#include <string>
#include <vector>

#include "platform/engine/cached_sprite.h"
#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "play/effects.h"
#include "play/pieces.h"
#include "play/portals.h"
#include "play/speed_tables.h"
#include "play/theme.h"
#include "run/death.h"
#include "run/level_end.h"
#include "shell/globals.h"

namespace voltea {

// Any mode other than 1 or 2, including the 0 set at level start, gives the middle size of 0.5.
double ballScale(double scala) {
  if (same(scala, 1)) return 0.25;
  if (same(scala, 2)) return 0.75;
  return 0.5;
}

namespace {
// The rising and the falling look of every icon slot, looked up once.
class IconSprites {
 public:
  IconSprites() {
    cached_.reserve(32);
    for (int side = 0; side < 2; ++side)
      for (int n = 0; n < 16; ++n) {
        names_[side][n] = "S_PLAYER_05_" + std::to_string(n) + (side == 0 ? "_ANTI" : "");
        cached_.emplace_back(names_[side][n].c_str());
      }
  }
  int get(const SpriteRegistry& sprites, bool rising, int slot) const {
    // Entries follow the constructor's order, falling looks first: rising slot 3 is entry 19,
    // S_PLAYER_05_3, and falling slot 3 is entry 3, S_PLAYER_05_3_ANTI. The caller must keep slot
    // within 0 to 15.
    return cached_[static_cast<size_t>((rising ? 16 : 0) + slot)].get(sprites);
  }

 private:
  std::array<std::array<std::string, 16>, 2> names_;
  std::vector<CachedSprite> cached_;
};
const IconSprites& iconSprites() {
  static const IconSprites sprites;
  return sprites;
}
}  // namespace

// ---- Both balls -------------------------------------------------------------------------

void Ball::applyScale() { xscale = yscale = ballScale(globalsOf(world()).scala); }

void Ball::spawnTrail() { world().create<ESTELA_WAVE>(x, y); }

void Ball::applyGravity(bool up) {
  const Globals& g = globalsOf(world());
  // Index -1 holds the ball still, and the early return leaves the gravity direction as it was.
  if (same(g.velocidad, -1)) {
    gravity = 0;
    hspeed = vspeed = 0;
    return;
  }
  // Without a table entry for this index the ball keeps its earlier amount of gravity; only the
  // direction is renewed.
  if (auto amount = gravityFor(g.velocidad, g.fraps)) gravity = *amount;
  gravityDirection = up ? 90 : 270;
}

void Ball::chooseSprite(bool rising) {
  // A player value that yields no int, or one outside 1 to 15, falls back to icon 1.
  int slot = truncatedTo<int>(globalsOf(world()).player).value_or(1);
  if (slot < 1 || slot > 15) slot = 1;
  sprite = iconSprites().get(world().sprites(), rising, slot);
  imageIndex = 0;
  imageSpeed = 1;
}

void Ball::dieIfOutsideRoom() {
  if (alive() && world().outsideRoom(*this)) die(*this);
}

void Ball::onDestroy() { world().create<EFECTO_BOLA>(x, y); }

void Ball::removeBy(Instance& cause) {
  if (!alive()) return;
  Instance* mark = world().create<EFECTO_GOLPE>(cause.x, cause.y);
  if (mark) mark->hspeed = -2;
  destroy();
}

void Ball::die(Instance& cause) {
  if (!alive()) return;
  // The ball goes by what killed it (which leaves its mark); the explosion, made where it
  // was, then takes every other ball.
  double bx = x, by = y;
  removeBy(cause);
  world().create<P_MUERTE>(bx, by);
}

void Ball::land(PISO& floor) {
  Globals& g = globalsOf(world());
  // Undoes this frame's move, then slides the ball along its direction of travel until it meets
  // the surface. The reach is 10 when grav is 0 and 1000 otherwise, for both balls alike. vspeed
  // is cleared only afterwards, because the slide still needs the direction.
  x = xprevious;
  y = yprevious;
  if (speed() > 0 && world().placeFree(*this, x, y))
    world().moveContactSolid(*this, direction(), same(g.grav, 0) ? 10 : 1000);
  vspeed = 0;
  // The wall rule looks at the ball after its landing, whichever of the two was made first:
  // the moved ball reaches into the surface and would meet the strip of the next block.
  if (floor.isA<PISO_01e>()) static_cast<PISO_01e&>(floor).applyWallRule(*this);
}

void Ball::touchHazard(PELIGRO& hazard) { die(hazard); }

void Ball::touchSizePortal(SizePortal& portal) {
  // Both balls can meet one portal; the first uses it up and the second is turned away here.
  if (!portal.alive()) return;
  globalsOf(world()).scala = portal.sizeMode();
  world().create<O_PARTICULA_ELLIPSE>(portal.x, portal.y);
  world().create<O_MARCA_PORTAL>(portal.x, portal.y);
  world().create<RAYO>(portal.x, portal.y);
  portal.destroy();
  // This ball takes the new size at once; another ball picks it up at its next begin step.
  applyScale();
}

void Ball::touchSpeedPortal(SpeedPortal& portal) {
  if (!portal.alive()) return;
  globalsOf(world()).velocidad = portal.speedIndex();
  world().create<O_PARTICULA_ELLIPSE>(portal.x, portal.y);
  world().create<RAYO>(portal.x, portal.y);
  world().create(portal.markKind(), portal.x, portal.y);
  portal.destroy();
}

void Ball::touchThemeSwitch(ThemeSwitch& sw) {
  globalsOf(world()).tema = sw.theme();
  setBackgroundPicture(*this, sw.picture());
}

void Ball::touchFloorStyleSwitch(FloorStyleSwitch& sw) { globalsOf(world()).pisos = sw.style(); }

void Ball::touchFinish(O_META& finish) {
  if (!finish.alive()) return;
  Globals& g = globalsOf(world());
  // The mode of the run that reached the finish: the completion screen ends practice mode.
  bool practice = g.save > 0;
  double bx = x, by = y;
  removeBy(finish);
  finish.destroy();
  world().create<O_LEVEL_COMPLETED>(bx, by);
  if (!practice) {
    // A level that yields no int becomes 0, which fails the range test, so nothing is marked as
    // completed.
    int level = truncatedTo<int>(g.levelxd).value_or(0);
    if (level >= 1 && level <= 31) g.nlvl[static_cast<size_t>(level)] = 1;
  }
}

// ---- The main ball ----------------------------------------------------------------------

void P_FLYNG::onCreate() {
  spawnTrail();
  applyScale();
  chooseSprite(same(globalsOf(world()).grav, 1));
}

void P_FLYNG::flip() {
  Globals& g = globalsOf(world());
  g.grav = same(g.grav, 0) ? 1 : 0;
}

void P_FLYNG::onKeyPressed(Key key) {
  if (key == Key::Space) flip();
}

void P_FLYNG::onStep() {
  // The flip comes before applyGravity, so the new pull counts from this same frame.
  if (world().input().button(MouseButton::Left).pressed) flip();
  spawnTrail();
  applyGravity(same(globalsOf(world()).grav, 1));
  if (world().roomName() == "roo_level") {
    Instance* end = world().first<O_end>();
    if (end && x > end->x) finishUserLevel();
  }
}

void P_FLYNG::onEndStep() {
  dieIfOutsideRoom();
  // A ball that has just died outside the room must not leave a trail or take a new sprite.
  if (!alive()) return;
  spawnTrail();
  applyScale();
  chooseSprite(same(globalsOf(world()).grav, 1));
}

void P_FLYNG::onAnimationEnd() { angle += same(globalsOf(world()).grav, 0) ? -5 : 5; }

void P_FLYNG::touchDoubles(O_CREA& portal) {
  if (!portal.alive()) return;
  Instance* twin = world().create<P_PLAYING_INVERTIDO_XDXD>(x, y);
  if (twin) twin->hspeed = twin->vspeed = 0;
  world().create<O_PARTICULA_ELLIPSE>(portal.x, portal.y);
  portal.destroy();
}

void P_FLYNG::finishUserLevel() {
  endUserLevel(world());
  removeBy(*this);
}

// ---- The mirrored ball ------------------------------------------------------------------

void P_PLAYING_INVERTIDO_XDXD::onCreate() {
  blend = Color::rgb(0xB7B7B7);
  alpha = 1;
  spawnTrail();
  applyScale();
  chooseSprite(same(globalsOf(world()).grav, 0));
}

// The test is the reverse of the main ball's: at grav 0 the main ball falls and this one rises.
void P_PLAYING_INVERTIDO_XDXD::onStep() { applyGravity(same(globalsOf(world()).grav, 0)); }

void P_PLAYING_INVERTIDO_XDXD::onEndStep() {
  dieIfOutsideRoom();
  if (!alive()) return;
  spawnTrail();
  applyScale();
  chooseSprite(same(globalsOf(world()).grav, 0));
}

void P_PLAYING_INVERTIDO_XDXD::touchDestroy(O_DESTRUYE& portal) {
  // Removes every mirrored ball, not just the one that touched the portal; the main ball stays.
  world().forEach<P_PLAYING_INVERTIDO_XDXD>([&](P_PLAYING_INVERTIDO_XDXD& twin) { twin.removeBy(portal); });
}

}  // namespace voltea
