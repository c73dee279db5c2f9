/*
 * Hashes and checks passwords with libsodium's Argon2id and draws the random numbers given out per
 * login. The constructor starts libsodium and settles the cost for hash(); verify() reads cost and
 * salt from the stored hash, so hashes made at another cost still check.
 */
#include "credentials.h"

#include <sodium.h>

#include <stdexcept>

namespace voltea::server {

PasswordHasher::PasswordHasher(HashCost cost) {
  // A return of 1 means libsodium was already started, which is fine for a second hasher.
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
  switch (cost) {
    case HashCost::Interactive:
      opsLimit_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
      memLimit_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
      break;
    case HashCost::Moderate:
      opsLimit_ = crypto_pwhash_OPSLIMIT_MODERATE;
      memLimit_ = crypto_pwhash_MEMLIMIT_MODERATE;
      break;
    case HashCost::Minimal:
      opsLimit_ = crypto_pwhash_OPSLIMIT_MIN;
      memLimit_ = crypto_pwhash_MEMLIMIT_MIN;
      break;
  }
  // Must come after the switch: hash() reads the limits set there, and the dummy has to cost as
  // much as a new hash.
  dummyHash_ = hash("not a password of anybody");
}

std::string PasswordHasher::hash(std::string_view password) const {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit_, memLimit_,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("password hashing ran out of memory");
  }
  return out;
}

bool PasswordHasher::verify(const std::string& hash, std::string_view password) const {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyNothing(std::string_view password) const { verify(dummyHash_, password); }

std::string newSessionNumber() {
  // First digit 1-9, then 14 digits, each drawn without bias.
  std::string digits(1, static_cast<char>('1' + randombytes_uniform(9)));
  for (int i = 0; i < 14; ++i) digits += static_cast<char>('0' + randombytes_uniform(10));
  return digits;
}

// Checks the shape only; a number that passes need not belong to any session.
bool looksLikeSessionNumber(std::string_view text) {
  if (text.size() != 15) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace voltea::server
