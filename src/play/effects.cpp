/*
 * Sets up each effect's sprite, speed and scale on creation and removes it when its animation
 * ends, unless it loops. The trail has its own set-up and follows the current ball size
 * afterwards.
 */
#include "play/effects.h"

#include "platform/engine/cached_sprite.h"
#include "platform/engine/world.h"
#include "play/balls.h"
#include "play/kind_sprite.h"
#include "play/speed_tables.h"
#include "play/theme.h"
#include "shell/globals.h"

namespace voltea {

void EFECTO::onCreate() {
  const Globals& g = globalsOf(world());
  // Leaves before any sprite is looked up, so a dropped effect costs little.
  if (removedUnderLowDetail() && same(g.low, 1)) {
    destroy();
    return;
  }
  sprite = spriteName() ? world().sprites().find(spriteName()) : kindSprite(*this);
  imageIndex = 0;
  imageSpeed = perFrame(imagesPerFrameAt30(), g.fraps);
  xscale = yscale = scale();
}

void EFECTO::onAnimationEnd() {
  if (!loops()) destroy();
}

// Replaces the base set-up entirely, so the low-detail test has to be repeated here.
void ESTELA_WAVE::onCreate() {
  const Globals& g = globalsOf(world());
  // Behind the ball that leaves it, though made after it: the icon shows whole.
  depth = kTrailDepth;
  tintFromTheme(*this);
  xscale = yscale = ballScale(g.scala);
  if (same(g.low, 1)) {
    destroy();
    return;
  }
  static const CachedSprite trail("S_Estela_Wave");
  sprite = trail.get(world().sprites());
  imageIndex = 0;
  imageSpeed = perFrame(2, g.fraps);
}

void ESTELA_WAVE::onEndStep() { xscale = yscale = ballScale(globalsOf(world()).scala); }

void O_ENTRADA_LEVEL::onRoomStart() {
  x = 550;
  y = 450;
  xscale = 2.5;
  yscale = 0.5;
}

}  // namespace voltea
