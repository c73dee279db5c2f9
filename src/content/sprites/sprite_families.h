#pragma once
// One registration routine per family of sprites; registerSprites() calls them all.
#include "platform/engine/sprite.h"

namespace voltea {

void registerBallSprites(SpriteRegistry& r);
void registerFloorSprites(SpriteRegistry& r);
void registerHazardSprites(SpriteRegistry& r);
void registerPortalSprites(SpriteRegistry& r);
void registerEffectSprites(SpriteRegistry& r);
void registerHudSprites(SpriteRegistry& r);
void registerMenuSprites(SpriteRegistry& r);
void registerEditorSprites(SpriteRegistry& r);
void registerOnlineSprites(SpriteRegistry& r);
void registerBackgroundSprites(SpriteRegistry& r);
void registerReplaySprites(SpriteRegistry& r);

}  // namespace voltea
