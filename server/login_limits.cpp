/*
 * Decides from the rows in login_attempts whether another login may be tried, and turns a peer
 * address into a key for counting clients. reserveLoginAttempt inserts its row before the outcome
 * is known, and that row counts against later attempts until releaseLoginAttempt deletes it by id
 * or it falls out of the window.
 */
#include "login_limits.h"

#include <boost/asio/ip/address.hpp>

namespace voltea::server {

LoginAttempt reserveLoginAttempt(SqlConnection& db, const std::string& nameKey, const std::string& client,
                                 bool ownerDevice, std::int64_t now, const LoginLimits& limits) {
  const std::int64_t since = now - limits.windowSeconds;
  WriteTransaction tx(db);
  // SQLite's write transaction already runs alone; PostgreSQL takes a lock per account and per
  // client, always in this order, so two reservations never count the same rows at once.
  if (db.dialect() == Dialect::Postgres) {
    db.query("SELECT 1 FROM (SELECT pg_advisory_xact_lock(7406342, hashtext(?))) AS locked", {nameKey});
    db.query("SELECT 1 FROM (SELECT pg_advisory_xact_lock(7406343, hashtext(?))) AS locked", {client});
  }
  db.query("DELETE FROM login_attempts WHERE at < ?", {since});
  auto rows = db.query(
      "SELECT (SELECT COUNT(*) FROM login_attempts WHERE name_key = ? AND client = ? AND at >= ?), "
      "(SELECT COUNT(*) FROM login_attempts WHERE client = ? AND at >= ?), "
      "(SELECT COUNT(*) FROM login_attempts WHERE name_key = ? AND at >= ?)",
      {nameKey, client, since, client, since, nameKey, since});
  auto count = [&](int column) { return std::stoll(rows.at(0).at(column).value_or("0")); };
  // Reaching a limit already refuses: with perAccountAndClient at 50, 49 counted rows admit one
  // more attempt and 50 admit none. A refused attempt inserts no row, so retrying does not prolong
  // the block.
  if (count(0) >= limits.perAccountAndClient || count(1) >= limits.perClient ||
      (!ownerDevice && count(2) >= limits.perAccount)) {
    return {};
  }
  auto inserted =
      db.query("INSERT INTO login_attempts (name_key, client, at) VALUES (?, ?, ?) RETURNING id", {nameKey, client, now});
  tx.commit();
  return {true, std::stoll(inserted.at(0).at(0).value_or("0"))};
}

void releaseLoginAttempt(SqlConnection& db, std::int64_t id) {
  db.query("DELETE FROM login_attempts WHERE id = ?", {id});
}

std::string clientKey(std::string_view address) {
  boost::system::error_code ec;
  auto parsed = boost::asio::ip::make_address(std::string(address), ec);
  if (ec) return std::string(address);
  if (parsed.is_v6()) {
    auto v6 = parsed.to_v6();
    // This must come before the masking: IPv4-mapped addresses all start with eight zero bytes, so
    // every IPv4 client would otherwise share one key.
    if (v6.is_v4_mapped()) return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
    auto bytes = v6.to_bytes();
    for (std::size_t i = 8; i < bytes.size(); ++i) bytes[i] = 0;
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
  }
  return parsed.to_string();
}

}  // namespace voltea::server
