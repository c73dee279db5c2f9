/*
 * Sets up the HUD objects and grows the progress fill by a fixed amount each step, so the bar
 * follows the steps run and not the ball's position.
 */
#include "run/hud.h"

#include "content/music/sound_catalogue.h"
#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "play/kind_sprite.h"
#include "play/speed_tables.h"
#include "shell/globals.h"

namespace voltea {

void HudObject::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
  imageIndex = 0;
  imageSpeed = 0;
  depth = kHudDepth;
}

void O_PROGRESS_BAR::onStep() {
  x = 444;
  y = 50;
}

double fillIncrement(double level, double fps) {
  std::optional<int> whole = wholeIn(level, 1, music::kLevelCount);
  if (!whole) return 0;
  int n = *whole;
  double at30 = music::levelFillIncrement30(n);
  if (!same(fps, 60)) return at30;
  // Two levels were tuned by hand at 60 fps instead of taking half.
  if (n == 7 || n == 17) return 0.00056;
  // At 60 fps there are twice as many steps, so half the increment fills the bar in the same time.
  return at30 / 2;
}

void O_BARRITA_10::onCreate() {
  sprite = world().sprites().find("sprite161");
  imageIndex = 0;
  imageSpeed = 0;
  // One below the frame's depth, so the fill is drawn over it.
  depth = kHudDepth - 1;
  xscale = 0;
  yscale = 1;
}

void O_BARRITA_10::onStep() {
  const Globals& g = globalsOf(world());
  double increment = fillIncrement(g.nivelentra, g.fraps);
  // Tested before adding, so the scale can end slightly above 1.
  if (increment > 0 && g.velocidad >= 0 && xscale <= 1) xscale += increment;
}

}  // namespace voltea
