#pragma once
#include <string>

namespace voltea {
// The per-user data folder of the game (created if missing), or "" if the platform has none.
std::string defaultDataFolder();
}  // namespace voltea
