/*
 * Looks up a sprite by the instance's registered kind name, so kind PELIGRO asks for
 * "spr_PELIGRO".
 */
#include "play/kind_sprite.h"

#include "platform/engine/kind_registry.h"
#include "platform/engine/world.h"

namespace voltea {

int kindSprite(const Instance& inst) { return inst.world().sprites().find("spr_" + inst.kindInfo().name); }

}  // namespace voltea
