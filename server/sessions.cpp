/*
 * Deletes a session by token hash and owner, so another user's id removes nothing.
 */
#include "sessions.h"

namespace voltea::server {

bool endSession(SqlConnection& db, std::int64_t userId, const std::string& tokenHash) {
  db.query("DELETE FROM sessions WHERE token_hash = ? AND user_id = ?", {tokenHash, userId});
  return db.changes() == 1;
}

}  // namespace voltea::server
