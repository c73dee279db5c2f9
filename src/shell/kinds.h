#pragma once
#include "platform/engine/kind_registry.h"

namespace voltea {
// Every kind of the game with its parent, and the collision reactions per pair of kinds.
void registerKinds(KindRegistry& kinds);
}  // namespace voltea
