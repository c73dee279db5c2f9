#pragma once
// Tables and one-time upgrades of the account side: login attempts, name keys, session hashes.
// Runs inside the schema transaction of LevelStore::createSchema.

#include "sql_connection.h"

namespace voltea::server {
void upgradeAccountSchema(SqlConnection& db);
}  // namespace voltea::server
