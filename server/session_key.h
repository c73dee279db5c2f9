#pragma once
// The server's secret for session hashes. Only a keyed hash of "userId:number" is stored, so a
// copy of the database without the key file yields no live session.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace voltea::server {

class SessionKey {
 public:
  static constexpr std::size_t kBytes = 32;

  // Reads the key from FILE (64 hex digits), or creates FILE owner-only with a fresh random key
  // when it does not exist; several processes starting at once agree on one key. A file that
  // other users may read is refused. Throws std::runtime_error with a message for the operator.
  static SessionKey fromFile(const std::string& path);
  // Where the key lives when no file is given: beside a SQLite database, else in the user's
  // data folder. Empty when there is no such place (no HOME).
  static std::string defaultPath(const std::string& databaseUrl);
  static SessionKey random();

  std::string hash(std::int64_t userId, std::string_view sessionNumber) const;

 private:
  std::array<unsigned char, kBytes> key_{};
};

}  // namespace voltea::server
