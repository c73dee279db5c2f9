#include "play/pieces.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "play/balls.h"
#include "play/kind_sprite.h"
#include "play/speed_tables.h"
#include "play/theme.h"
#include "shell/globals.h"

namespace voltea {

namespace {
// Every piece asks the same question each frame: the answer is looked up again only when the
// speed index or the frame-rate mode has changed since the last piece asked.
struct ScrollAnswer {
  double index = std::numeric_limits<double>::quiet_NaN(), fps = 0;
  std::optional<double> speed;
};
thread_local ScrollAnswer lastScroll;

// The same for the theme's tint of the floors.
struct TintAnswer {
  double tema = std::numeric_limits<double>::quiet_NaN();
  Color tint;
};
thread_local TintAnswer lastTint;
}  // namespace

void PIEZA::scroll() {
  const Globals& g = static_cast<const Globals&>(world().globals());
  ScrollAnswer& a = lastScroll;
  if (!(a.index == g.velocidad && a.fps == g.fraps)) {
    a.speed = scrollSpeedFor(g.velocidad, g.fraps);
    a.index = g.velocidad;
    a.fps = g.fraps;
  }
  if (a.speed) {
    hspeed = -*a.speed;
    vspeed = 0;
  }
}

void PIEZA::stepRun(const Run& run) {
  if (run.count == 0) return;
  World& w = run.world;
  InstanceColumns& columns = w.columns();
  // Pieces change no global: the speed holds for the whole run.
  const Globals& g = static_cast<const Globals&>(w.globals());
  const std::optional<double> speed = scrollSpeedFor(g.velocidad, g.fraps);
  forEachStretch(columns, run.slots, run.count, [&](InstanceColumns::Chunk& c, uint32_t first, size_t k0, size_t count) {
    double* hs = c.hspeed + first;
    double* vs = c.vspeed + first;
    const bool* dead = c.dead + first;
    for (size_t m = 0; m < count; ++m) {
      if (dead[m]) continue;
      if (speed) {
        hs[m] = -*speed;
        vs[m] = 0;
      }
      Instance& piece = *run.instances[k0 + m];
      if (w.whollyLeftOf(c, first + static_cast<uint32_t>(m), piece, -hs[m])) piece.destroy();
    }
  });
}

void PIEZA::leaveWhenPast() {
  // Pieces come in from the right; once wholly past the left edge they are gone for good.
  // Asked in the step with the move this frame makes (x + hspeed < 0), so that the frame
  // needs no further pass over every piece; a piece that far left meets nothing on its way.
  if (world().whollyLeftOf(*this, -hspeed)) destroy();
}


void spinBy(Instance& piece, double degreesAt30) {
  piece.angle += perFrame(degreesAt30, static_cast<const Globals&>(piece.world().globals()).fraps);
}

void spinRun(const Run& run, double degreesAt30) {
  if (run.count == 0) return;
  InstanceColumns& columns = run.world.columns();
  double turn = perFrame(degreesAt30, static_cast<const Globals&>(run.world.globals()).fraps);
  forEachSlot(columns, run.slots, run.count, [&](InstanceColumns::Chunk& c, uint32_t j, size_t) {
    if (!c.dead[j]) c.angle[j] += turn;
  });
}

void SpinningHazard::endStepRun(const Run& run) {
  if (run.count == 0) return;
  InstanceColumns& columns = run.world.columns();
  double fps = static_cast<const Globals&>(run.world.globals()).fraps;
  // The turn of each kind in the run, asked of the first of it: a level mixes few kinds.
  constexpr size_t kKinds = 4;
  int kinds[kKinds] = {-1, -1, -1, -1};
  double turns[kKinds] = {};
  forEachSlot(columns, run.slots, run.count, [&](InstanceColumns::Chunk& c, uint32_t j, size_t k) {
    if (c.dead[j]) return;
    const int kind = c.kind[j];
    size_t at = 0;
    while (at < kKinds && kinds[at] != -1 && kinds[at] != kind) ++at;
    if (at == kKinds) {
      c.angle[j] += perFrame(static_cast<SpinningHazard*>(run.instances[k])->spinAt30(), fps);
      return;
    }
    if (kinds[at] == -1) {
      kinds[at] = kind;
      turns[at] = perFrame(static_cast<SpinningHazard*>(run.instances[k])->spinAt30(), fps);
    }
    c.angle[j] += turns[at];
  });
}

// ---- Floors -----------------------------------------------------------------------------

void PISO::onCreate() {
  takeFloorStyle();
  tintFromTheme(*this);
}

void PISO::onBeginStep() {
  const Globals& g = static_cast<const Globals&>(world().globals());
  TintAnswer& a = lastTint;
  // Compared bit for bit (a NaN theme is looked up every time, as before).
  if (!(a.tema == g.tema)) {
    a.tint = themeColor(g.tema);
    a.tema = g.tema;
  }
  blend = a.tint;
  alpha = 1;
}

void PISO::beginStepRun(const Run& run) {
  if (run.count == 0) return;
  InstanceColumns& columns = run.world.columns();
  const Globals& g = static_cast<const Globals&>(run.world.globals());
  Color tint = themeColor(g.tema);
  forEachSlot(columns, run.slots, run.count, [&](InstanceColumns::Chunk& c, uint32_t j, size_t) {
    if (c.dead[j]) return;
    // Written only when different: a floor already tinted is read, not dirtied.
    if (!(c.blend[j] == tint)) c.blend[j] = tint;
    if (c.alpha[j] != 1) c.alpha[j] = 1;
  });
}

void PISO::takeFloorStyle() {
  int nn = floorNumber();
  if (nn == 0) {
    sprite = ownSprite() ? world().sprites().find(ownSprite()) : kindSprite(*this);
  } else {
    // Three styles of the six floor numbers, looked up once.
    static CachedSprite styles[3][11] = {
        {CachedSprite("SP1_00"), CachedSprite("SP1_01"), CachedSprite("SP1_02"), CachedSprite("SP1_03"),
         CachedSprite("SP1_04"), CachedSprite("SP1_05"), CachedSprite("SP1_06"), CachedSprite("SP1_07"),
         CachedSprite("SP1_08"), CachedSprite("SP1_09"), CachedSprite("SP1_10")},
        {CachedSprite("SP2_00"), CachedSprite("SP2_01"), CachedSprite("SP2_02"), CachedSprite("SP2_03"),
         CachedSprite("SP2_04"), CachedSprite("SP2_05"), CachedSprite("SP2_06"), CachedSprite("SP2_07"),
         CachedSprite("SP2_08"), CachedSprite("SP2_09"), CachedSprite("SP2_10")},
        {CachedSprite("SP3_00"), CachedSprite("SP3_01"), CachedSprite("SP3_02"), CachedSprite("SP3_03"),
         CachedSprite("SP3_04"), CachedSprite("SP3_05"), CachedSprite("SP3_06"), CachedSprite("SP3_07"),
         CachedSprite("SP3_08"), CachedSprite("SP3_09"), CachedSprite("SP3_10")}};
    int style = truncatedTo<int>(globalsOf(world()).pisos).value_or(1);
    if (style < 1 || style > 3) style = 1;
    sprite = styles[style - 1][nn].get(world().sprites());
  }
  imageIndex = 0;
  imageSpeed = 1;
}

void PISO_01e::applyWallRule(Ball& ball) {
  // The strip just left of the block's position, reaching 50 pixels down: a ball in it has
  // run into the block's face.
  Rect face{x - 30, y, x, y + 50};
  if (!world().overlapsRect(ball, face)) return;
  Instance* hazard = world().changeKind(this, OP_01::kKindNumber);
  if (!hazard) return;
  hazard->solid = false;
  hazard->sprite = kindSprite(*hazard);
}

void PISO_AFUERA::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
  blackOut();
}

void PISO_AFUERA::blackOut() {
  blend = Color{0, 0, 0};
  alpha = 1;
}

// ---- Hazards ----------------------------------------------------------------------------

void PELIGRO::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
}


// ---- Decorations ------------------------------------------------------------------------

void DECORACION::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
}

void O_DECO_000::onRoomStart() {
  if (globalsOf(world()).low == 1) destroy();
}

void O_DECO_007::onRoomStart() {
  if (globalsOf(world()).low == 1) destroy();
}

void O_DECO_007::onEndStep() { spinBy(*this, 4); }

void O_DECO_012::onRoomStart() {
  if (globalsOf(world()).low == 1) destroy();
}

void O_DECO_012::onAnimationEnd() {
  if (globalsOf(world()).save > 0) destroy();
}

}  // namespace voltea
