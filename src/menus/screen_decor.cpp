/*
 * Sets up a screen's drifting background and draws its title and fixed texts, looked up by the
 * current room's name in the table of screen_map.cpp. The title's room is measured against the
 * visible sprites on every draw, so it gives way to buttons as they appear, move or hide.
 */
#include "menus/screen_decor.h"

#include <algorithm>

#include "menus/screen_map.h"
#include "platform/engine/world.h"
#include "play/theme.h"
#include "platform/services/text_layout.h"

namespace voltea {

void O_FONDO::onCreate() {
  const ScreenInfo* info = screenInfo(world().roomName());
  setBackgroundPicture(*this, info ? info->picture : 2);
  auto& layer = world().backgrounds()[0];
  layer.hspeed = -0.5;
  layer.tileX = true;
  layer.tileY = false;
}

double titleWidth(World& world) {
  constexpr double kCentre = 444.5, kBandTop = 8, kBandBottom = 72, kGap = 12;
  double half = kTitleWidth / 2;
  for (const auto& p : world.instances()) {
    const Instance& i = *p;
    if (!i.alive() || !i.visible || i.sprite < 0) continue;
    Rect b = world.bbox(i);
    if (b.bottom <= kBandTop || b.top >= kBandBottom || b.right - b.left > kCentre) continue;
    // A button ending at x 200 leaves 444.5 - 200 - 12 = 232.5 on its side; the title stays
    // centred, so it gets twice that, 465, instead of the full 545.
    if (b.right <= kCentre) half = std::min(half, kCentre - b.right - kGap);
    else if (b.left >= kCentre) half = std::min(half, b.left - kCentre - kGap);
  }
  return std::max(2 * half, 120.0);
}

void O_TITULO::onDraw(Renderer& r) {
  const ScreenInfo* info = screenInfo(world().roomName());
  if (!info) return;
  if (*info->title) {
    // The root screen shows the game's name as its logo.
    bool logo = info->parent.empty();
    TextStyle title;
    // Long titles shrink so that they clear the back button.
    title.size = logo ? 96 : fittingSize(r, info->title, 44, titleWidth(world()), 20);
    title.align = TextAlign::Center;
    title.outlineWidth = logo ? 5 : 3;
    title.outline = info->accent;
    // A title shrunk to 20 starts at y 28 rather than 16, which keeps it centred in the same
    // height.
    r.drawText(444.5, logo ? 28 : 16 + (44 - title.size) / 2, info->title, title);
  }
  for (const ScreenText& t : info->texts) {
    TextStyle style;
    style.size = t.size;
    style.align = t.align;
    style.fill = t.color;
    style.outlineWidth = t.size >= 26 ? 3 : 2;
    style.outline = Color{0, 0, 0};
    r.drawText(t.x, t.y, t.text, style);
  }
}

}  // namespace voltea
