#pragma once
#include "sql_connection.h"

namespace voltea::server {
// Opens (and creates) an SQLite file in WAL mode.
std::unique_ptr<SqlConnection> openSqlite(const std::string& path);
}  // namespace voltea::server
