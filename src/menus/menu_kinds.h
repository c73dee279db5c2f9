#pragma once
// The kinds of the menu screens.
#include "platform/engine/kind_registry.h"

namespace voltea {
void registerMenuKinds(KindRegistry& kinds);
}  // namespace voltea
