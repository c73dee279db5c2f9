#pragma once
#include "sql_connection.h"

namespace voltea::server {
// Connects to PostgreSQL with a libpq connection string or URI.
std::unique_ptr<SqlConnection> openPostgres(const std::string& conninfo);
}  // namespace voltea::server
