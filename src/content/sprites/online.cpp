#include "content/sprites/sprite_families.h"

namespace voltea {

// The online screens' art: account forms, level lists, news and community.
void registerOnlineSprites(SpriteRegistry&) {}

}  // namespace voltea
