/*
 * Keeps the 32-byte secret that keys session hashes in a file of hex digits, and computes those
 * hashes. fromFile tries readKey first; only when the file is absent does it make the folder, run
 * createKey and read again. The key it returns therefore comes from the file itself, even when
 * another process created that file in the meantime. File errors leave through fail as exceptions
 * that carry the path.
 */
#include "session_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace voltea::server {
namespace {

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw std::runtime_error("session key " + path + ": " + what);
}

std::string systemError() { return std::strerror(errno); }

bool readKey(const std::string& path, std::array<unsigned char, SessionKey::kBytes>& key) {
  // O_NOFOLLOW makes a symbolic link in the last path component an error. Only ENOENT returns
  // false and leads to a new key; other open errors throw, so an unreadable key is not taken for
  // an absent one.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    fail(path, systemError());
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    fail(path, systemError());
  }
  // Tested on the open descriptor, so the mode belongs to the very file read below. 0640 leaves
  // the group read bit and is refused; 0600 leaves nothing.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    ::close(fd);
    fail(path, "other users may read it; make it owner-only (chmod 600)");
  }
  // Holds 66 bytes, of which at most 65 are read: 64 digits and one more. That extra byte may be a
  // line end, which is stripped; a 65th digit stays and fails the length check.
  char text[SessionKey::kBytes * 2 + 2] = {};
  ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  std::size_t length = got > 0 ? static_cast<std::size_t>(got) : 0;
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  std::size_t decoded = 0;
  if (length != SessionKey::kBytes * 2 ||
      sodium_hex2bin(key.data(), key.size(), text, length, nullptr, &decoded, nullptr) != 0 ||
      decoded != key.size()) {
    fail(path, "does not hold 64 hexadecimal digits");
  }
  return true;
}

// Written under a temporary name and linked into place: link() never replaces a key that
// another process made first.
void createKey(const std::string& path) {
  std::array<unsigned char, SessionKey::kBytes> key{};
  randombytes_buf(key.data(), key.size());
  char hex[SessionKey::kBytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
  sodium_memzero(key.data(), key.size());
  std::string line = std::string(hex) + "\n";
  sodium_memzero(hex, sizeof hex);
  std::string temporary = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(randombytes_random());
  // O_EXCL refuses an existing file, and mode 0600 meets the owner-only test in readKey.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) fail(path, "cannot create: " + systemError());
  // A short write counts as failure. The fsync comes before link(), so the final name is not given
  // to contents that have yet to reach the disk.
  bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
  ::close(fd);
  sodium_memzero(line.data(), line.size());
  if (!written) {
    ::unlink(temporary.c_str());
    fail(path, "cannot write: " + systemError());
  }
  int linked = ::link(temporary.c_str(), path.c_str());
  // Saved at once because unlink() may overwrite errno. EEXIST is no failure: another process's
  // key is in place, and fromFile reads that one.
  int linkError = errno;
  ::unlink(temporary.c_str());
  if (linked != 0 && linkError != EEXIST) fail(path, std::string("cannot create: ") + std::strerror(linkError));
}

}  // namespace

SessionKey SessionKey::fromFile(const std::string& path) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
  SessionKey key;
  if (readKey(path, key.key_)) return key;
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty() && !std::filesystem::exists(parent, ec)) {
    std::filesystem::create_directories(parent, ec);
    if (ec) fail(path, "cannot create its folder: " + ec.message());
    std::filesystem::permissions(parent, std::filesystem::perms::owner_all, ec);
  }
  createKey(path);
  if (!readKey(path, key.key_)) fail(path, "vanished while it was made");
  return key;
}

std::string SessionKey::defaultPath(const std::string& databaseUrl) {
  // Drops the seven characters of the prefix: "sqlite:/srv/a.db" gives "/srv/a.db.key".
  if (databaseUrl.rfind("sqlite:", 0) == 0) return databaseUrl.substr(7) + ".key";
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  return base + "/voltea-server/session.key";
}

SessionKey SessionKey::random() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
  SessionKey key;
  randombytes_buf(key.key_.data(), key.key_.size());
  return key;
}

std::string SessionKey::hash(std::int64_t userId, std::string_view sessionNumber) const {
  // The colon keeps pairs apart: user 1 with "23" gives "1:23", user 12 with "3" gives "12:3". The
  // 32-byte digest comes back as 64 hex digits.
  std::string input = std::to_string(userId) + ":" + std::string(sessionNumber);
  unsigned char digest[32];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                     key_.data(), key_.size());
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

}  // namespace voltea::server
