#pragma once
// The sprite of a kind whose sprite the game does not name: "spr_" and the kind's name.
#include "platform/engine/instance.h"

namespace voltea {
int kindSprite(const Instance& inst);
}  // namespace voltea
