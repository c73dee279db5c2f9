#pragma once
// The kinds of a level run: death, HUD, practice, pause and completion.
#include "platform/engine/kind_registry.h"

namespace voltea {
void registerRunKinds(KindRegistry& kinds);
}  // namespace voltea
