/*
 * Runs the gauntlet buttons and their badges, the channel links and the floor strips. A button
 * enters its level(), while the badge looks up the same level in nlvl to pick its check-mark
 * frame. Links take their address from the derived kind, and O_SUBS_WIN picks it by the page in
 * nivelmira. Floor pieces scroll left and replace themselves once out of the room's left edge.
 */
#include "menus/packs.h"

#include <cmath>
#include <string>

#include "menus/channel_addresses.h"
#include "menus/level_catalogue.h"
#include "menus/level_select.h"
#include "platform/engine/cached_sprite.h"
#include "platform/engine/world.h"
#include "play/kind_sprite.h"
#include "play/speed_tables.h"
#include "play/theme.h"
#include "shell/globals.h"

namespace voltea {

namespace {
constexpr CachedSprite kCheck("S_GG_XD");

// Levels count from 1; one beyond the end of nlvl counts as not completed instead of being read.
bool completed(World& world, int level) {
  const Globals& g = globalsOf(world);
  return level >= 1 && level < static_cast<int>(g.nlvl.size()) && same(g.nlvl[static_cast<size_t>(level)], 1);
}
}  // namespace

// ---- Gauntlets ------------------------------------------------------------------------------

void GauntletButton::onCreate() {
  sprite = world().sprites().find(gauntletSprite());
  imageIndex = 0;
  imageSpeed = perFrame(1, globalsOf(world()).fraps);
  MenuButton::onCreate();
}

void GauntletButton::onStep() {
  imageSpeed = perFrame(1, globalsOf(world()).fraps);
  MenuButton::onStep();
}

void GauntletButton::onDraw(Renderer& r) {
  drawSelf(r);
  TextStyle number;
  // The number scales with the button: at xscale 0.5 its size is 20 and it is placed 12.4 above y.
  number.size = static_cast<int>(std::lround(40 * xscale));
  number.align = TextAlign::Center;
  number.outlineWidth = 3;
  number.outline = Color{10, 10, 30};
  r.drawText(x, y - number.size * 0.62, std::to_string(position()), number);
}

void GauntletButton::act() { enterLevel(world(), level()); }

void GauntletBadge::onCreate() {
  sprite = kCheck.get(world().sprites());
  imageSpeed = 0;
  xscale = yscale = 0.5;
  // Picks the frame at once, so the badge is right before its first step.
  onStep();
}

void GauntletBadge::onStep() { imageIndex = completed(world(), level()) ? 1 : 0; }

void GauntletBadge::onDraw(Renderer& r) {
  drawSelf(r);
  drawLevelProgress(world(), r, level(), x, y + 30, /*compact=*/true);
}

// ---- Channel links --------------------------------------------------------------------------

void ChannelLink::act() {
  const char* url = address();
  if (!url || !*url) return;
  if (Browser* b = world().services().browser) b->open(url);
}

const char* O_SUBS_WIN::address() const {
  static constexpr const char* kWinners[] = {VOLTEA_CHANNEL_WINNER_1, VOLTEA_CHANNEL_WINNER_2,
                                             VOLTEA_CHANNEL_WINNER_3, VOLTEA_CHANNEL_WINNER_4,
                                             VOLTEA_CHANNEL_WINNER_5};
  double page = globalsOf(world()).nivelmira;
  int p = static_cast<int>(std::lround(page));
  // Pages 12 to 16 map to entries 0 to 4, so page 14 gives the third winner. Another page, or one
  // that is not a whole number, gives "" and act() opens nothing.
  if (p < 12 || p > 16 || !same(page, p)) return "";
  return kWinners[p - 12];
}

const char* O_SUB_KOVIR::address() const { return VOLTEA_CHANNEL_KOVIR; }
const char* O_SUB_DORLAN::address() const { return VOLTEA_CHANNEL_DORLAN; }

// ---- Floor strips ---------------------------------------------------------------------------

void MenuFloor::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
  imageSpeed = 0;
  if (themed()) tintFromTheme(*this);
}

void MenuFloor::onStep() {
  const Globals& g = globalsOf(world());
  if (themed()) tintFromTheme(*this);
  // When no speed is found, hspeed keeps its last value.
  if (auto speed = scrollSpeedFor(g.velocidad, g.fraps)) hspeed = -*speed;
}

void MenuFloor::onEndStep() {
  // Pieces are as wide as the step between them and the speeds divide that width, so a piece
  // leaves exactly when the new one belongs at the entry point: the strip has no seam.
  if (world().bbox(*this).right > 0) return;
  destroy();
  // kind() makes the new piece the same derived kind. It is read after destroy(), so this object
  // must still be usable then.
  world().create(kind(), kFloorEntryX, kFloorEntryY);
}

}  // namespace voltea
