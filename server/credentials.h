#pragma once
// Password hashes (Argon2id) and the per-login session numbers handed out as the account id.

#include <cstdint>
#include <string>
#include <string_view>

namespace voltea::server {

enum class HashCost { Interactive, Moderate, Minimal };

class PasswordHasher {
 public:
  explicit PasswordHasher(HashCost cost);
  std::string hash(std::string_view password) const;  // throws std::runtime_error when out of memory
  bool verify(const std::string& hash, std::string_view password) const;
  // Spends the time of a real check, so an unknown user name answers as slowly as a known one.
  void verifyNothing(std::string_view password) const;

 private:
  unsigned long long opsLimit_;
  std::size_t memLimit_;
  std::string dummyHash_;
};

// A random 15-digit decimal number: it fits a double exactly, which is how the game holds ids.
std::string newSessionNumber();
bool looksLikeSessionNumber(std::string_view text);

}  // namespace voltea::server
