#pragma once
// Failed-login limits that hold when many attempts arrive at once: an attempt is reserved (and
// counts as a failure) before its password is hashed, in one transaction with the count, and
// released only when the password was right or the check never ran.
//
// Three counts over the window: per account and client address (what "-12" tells that client),
// per client address over every account (one client guessing many names), and per account over
// every address (many clients guessing one account). The last is the only one a third party
// could fill for somebody else's account, so a device that holds a live session of the account
// is exempt from it.

#include <cstdint>
#include <string>
#include <string_view>

#include "sql_connection.h"

namespace voltea::server {

struct LoginLimits {
  int perAccountAndClient = 50;
  int perClient = 250;
  int perAccount = 500;
  std::int64_t windowSeconds = 15 * 60;
};

struct LoginAttempt {
  bool allowed = false;
  std::int64_t id = 0;  // the reserved row, when allowed
};

LoginAttempt reserveLoginAttempt(SqlConnection& db, const std::string& nameKey, const std::string& client,
                                 bool ownerDevice, std::int64_t now, const LoginLimits& limits);
// The attempt no longer counts as a failure.
void releaseLoginAttempt(SqlConnection& db, std::int64_t id);

// The part of a peer address that one client controls: the address itself for IPv4, its /64
// network for IPv6 (one host is usually handed a whole /64).
std::string clientKey(std::string_view address);

}  // namespace voltea::server
