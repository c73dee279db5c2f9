#pragma once
// The kinds of the online screens: accounts, level lists, search, download, upload, news.
#include "platform/engine/kind_registry.h"

namespace voltea {
void registerOnlineKinds(KindRegistry& kinds);
}  // namespace voltea
