#include "content/sprites/sprite_families.h"

namespace voltea {

// The level editor's and the grid editor's art: tool bar, palette, items' editor looks.
void registerEditorSprites(SpriteRegistry&) {}

}  // namespace voltea
