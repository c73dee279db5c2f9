#pragma once
// Every sprite of the game, drawn as procedural vector art.
//
// Names: sprites the game names keep their names (`S_PLAYER_05_1`, `SP2_03`, `sprite341`...).
// An object kind the game names without naming its sprite shows `spr_<kind>` (`spr_O_ENE_01`,
// `spr_O_PAUSE_MODE`, `spr_ob_bt_gear`); pieces named by role only have role names listed in
// sprite_catalogue.h. Pieces and markers keep their origin at the top-left corner; balls,
// effects and centred buttons have theirs at the centre.
#include "platform/engine/sprite.h"

namespace voltea {

void registerSprites(SpriteRegistry& registry);

}  // namespace voltea
