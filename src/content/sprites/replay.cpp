// The replay buttons: watch a level's best run (level select) and the watch mode of My Levels.
#include "content/sprites/sprite_families.h"
#include "content/sprites/sprite_kit.h"

namespace voltea {

namespace {

using namespace art;

void paintWatch(ArtCanvas& c, int) { labelButton(c, 210, 46, "VER REPETICIÓN", kSky, 0.6, 18); }

// Frame 1: on, lit up with a check mark, as the other mode toggles of My Levels.
void paintWatchToggle(ArtCanvas& c, int frame) {
  if (frame == 0) return labelButton(c, 150, 50, "VER", kGold, 0.6, 20);
  labelButton(c, 150, 50, "VER", scaled(kGold, 1.5), 1, 20);
  c.polyline({{14, 25}, {20, 32}, {32, 17}}, 4, false, kWhite, 1);
}

}  // namespace

void registerReplaySprites(SpriteRegistry& r) {
  r.add(sprite("spr_O_VER_REPETICION", 210, 46, 105, 23, 1, rectMask(4, 4, 206, 42), paintWatch));
  r.add(sprite("spr_obj_bn_ver", 150, 50, 75, 25, 2, rectMask(4, 4, 146, 46), paintWatchToggle));
}

}  // namespace voltea
