/*
 * Drives the paged level screens through one shared value, nivelmira. Arrows change it; the name
 * displays and the badge read it again each step, so a page turn needs no message between them. A
 * release on a name turns the page into a level and either enters it at once or creates the fade,
 * which reads nivelentra back when it ends.
 */
#include "menus/level_select.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menus/level_catalogue.h"
#include "platform/engine/cached_sprite.h"
#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "play/speed_tables.h"
#include "replay/watch.h"
#include "run/progress.h"
#include "shell/globals.h"

namespace voltea {

namespace {
constexpr CachedSprite kNextArrow("sprite119"), kBackArrow("sprite117"), kNoArrow("NO_HAY_NADA_XD"),
    kCheck("S_GG_XD");

bool completed(World& world, int level) {
  const Globals& g = globalsOf(world);
  // A level outside the stored list counts as not completed.
  return level >= 1 && level < static_cast<int>(g.nlvl.size()) && same(g.nlvl[static_cast<size_t>(level)], 1);
}
}  // namespace

// ---- Arrows ---------------------------------------------------------------------------------

bool PageArrow::shown() const {
  double page = globalsOf(world()).nivelmira;
  // The limit is the last page the arrow may be used on, not the last it can reach: NEXT_LVLS with
  // limit 4 still turns page 4 into 5, and ATRAS_LVLS with limit 2 turns 2 into 1. The small
  // margin absorbs rounding in the page value.
  return forward() ? page <= limit() + 0.00001 : page >= limit() - 0.00001;
}

void PageArrow::showState() {
  const SpriteRegistry& sprites = world().sprites();
  sprite = shown() ? (forward() ? kNextArrow : kBackArrow).get(sprites) : kNoArrow.get(sprites);
  imageSpeed = 0;
}

void PageArrow::onCreate() {
  // Sets the sprite first, since MenuButton::onCreate falls back to the kind's sprite when none is
  // set.
  showState();
  MenuButton::onCreate();
}

void PageArrow::onStep() {
  showState();
  MenuButton::onStep();
}

// Has no range check of its own: the release handler calls it only while enabled(), which is
// shown(), holds.
void PageArrow::act() { globalsOf(world()).nivelmira += forward() ? 1 : -1; }

// ---- Name displays --------------------------------------------------------------------------

void NameDisplay::showPage() {
  sprite = world().sprites().find(names());
  imageSpeed = 0;
  // Page 8 with a first page of 6 shows frame 2; pages before the first show frame 0.
  imageIndex = std::max(0.0, globalsOf(world()).nivelmira - firstPage());
}

void NameDisplay::onCreate() {
  showPage();
  MenuButton::onCreate();
}

void NameDisplay::onStep() {
  showPage();
  MenuButton::onStep();
}

void NameDisplay::act() {
  World& w = world();
  Globals& g = globalsOf(w);
  int level = pageLevel(g.nivelmira);
  if (!fades()) {
    enterLevel(w, level);
    return;
  }
  if (w.count<obj_blackscreen>() > 0) return;  // already on its way into a level
  // The level is recorded now, but its room is looked up only when the fade ends, so a missing
  // room is reported then.
  g.save = 0;
  g.nivelentra = level;
  g.levelxd = level;
  w.create<obj_blackscreen>(0, 0);
}

// ---- Badge ----------------------------------------------------------------------------------

void GG_PERRA_XD::onCreate() {
  sprite = kCheck.get(world().sprites());
  imageSpeed = 0;
  // Picks the right frame at once instead of waiting for the first step.
  onStep();
  // Under the best runs it shows: the page's level's best run, when there is one.
  world().create<O_VER_REPETICION>(444.5, 392);
}

void GG_PERRA_XD::onStep() {
  imageIndex = completed(world(), pageLevel(globalsOf(world()).nivelmira)) ? 1 : 0;
}

void GG_PERRA_XD::onDraw(Renderer& r) {
  drawSelf(r);
  // Under the screen's hint line (y 318), above the page marker.
  drawLevelProgress(world(), r, pageLevel(globalsOf(world()).nivelmira), 444.5, 344, false);
}

void drawLevelProgress(World& world, Renderer& r, int level, double x, double y, bool compact) {
  LevelProgress record = builtInLevelProgress(world, level);
  std::string summary = progressSummary(record);
  if (summary.empty()) return;
  TextStyle style;
  style.size = compact ? 14 : 20;
  style.align = TextAlign::Center;
  style.outlineWidth = 2;
  style.outline = Color{10, 10, 30};
  if (!compact) {
    r.drawText(x, y, summary, style);
    return;
  }
  // Rounds down, so 0.999 reads 99% and not 100%. The tiny addition keeps exact percentages from
  // dropping by one: 0.29 * 100 comes out just under 29 in floating point.
  auto percent = [](double f) { return std::to_string(static_cast<int>(std::floor(f * 100 + 1e-6))) + "%"; };
  r.drawText(x, y, percent(record.bestNormal) + " | " + percent(record.bestPractice), style);
  r.drawText(x, y + 17, "Intentos " + std::to_string(record.attempts), style);
}

// ---- Fade -----------------------------------------------------------------------------------

void obj_blackscreen::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("opacity", opacity_);
}

void obj_blackscreen::onCreate() {
  opacity_ = 0;
  if (Sound* sound = world().services().sound) sound->play("level_selection", false);
}

void obj_blackscreen::onStep() {
  opacity_ += 0.05;
  // Forty steps of 0.05 bring the value to 2, which the margin still holds back; the 41st passes.
  // Drawing clamps at 1, so the screen is fully black from about step 20 and stays so for the
  // rest.
  if (opacity_ <= 2 + 0.00001) return;
  destroy();
  World& w = world();
  double level = globalsOf(w).nivelentra;
  int n = truncatedTo<int>(level).value_or(0);
  // Accepts only whole numbers from 1 to 5; 3.5 truncates to 3 but fails the comparison and ends
  // in the message.
  if (n >= 1 && n <= 5 && same(level, n)) {
    int room = w.rooms().find(std::string(levelRoom(n)));
    if (room >= 0) {
      w.gotoRoom(room);
      return;
    }
  }
  if (Dialogs* d = w.services().dialogs) d->message(kMissingLevelMessage);
}

void obj_blackscreen::onDraw(Renderer& r) {
  r.drawRect(-10, -10, 899, 510, Color{0, 0, 0}, std::clamp(opacity_, 0.0, 1.0), false);
}

}  // namespace voltea
