/*
 * Fills the sprite registry by handing it to each family's registration routine in turn; a
 * family's sprites are registered through this list, so a new one needs its call here.
 */
#include "content/sprites/sprites.h"

#include "content/sprites/sprite_families.h"

namespace voltea {

void registerSprites(SpriteRegistry& registry) {
  registerBallSprites(registry);
  registerFloorSprites(registry);
  registerHazardSprites(registry);
  registerPortalSprites(registry);
  registerEffectSprites(registry);
  registerHudSprites(registry);
  registerMenuSprites(registry);
  registerBackgroundSprites(registry);
  registerEditorSprites(registry);
  registerOnlineSprites(registry);
  registerReplaySprites(registry);
}

}  // namespace voltea
