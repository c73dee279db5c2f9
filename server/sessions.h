#pragma once
// Ending one session (the game's unlink); the rest of the session rows live in LevelStore.

#include <cstdint>
#include <string>

#include "sql_connection.h"

namespace voltea::server {
// False when no such session was live.
bool endSession(SqlConnection& db, std::int64_t userId, const std::string& tokenHash);
}  // namespace voltea::server
