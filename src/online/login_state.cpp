#include "online/login_state.h"

#include "online/server_answers.h"
#include "platform/services/files.h"
#include "storage/level_line.h"
#include "storage/library.h"
#include "storage/scrambler.h"

namespace voltea {

namespace {

std::optional<std::string> readId(const Files& files, const char* name) {
  auto plain = readScrambled(files, name);
  if (!plain) return std::nullopt;
  auto lines = splitLines(*plain);
  if (lines.empty()) return std::nullopt;
  std::string id = decodeLine(lines.front());
  if (!isDecimalId(id)) return std::nullopt;
  return id;
}

// Scrambled in memory and written owner-only: the account id is a session secret.
bool writeId(Files& files, const char* name, const std::string& id) {
  std::string bytes = encodeLine(id) + "\n";
  scrambleBytes(bytes, kScramble);
  return files.writePrivate(name, bytes);
}

}  // namespace

bool isDecimalId(std::string_view text) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<LinkedIds> idsOfLoginAnswer(std::string_view body) {
  body = trimAnswer(body);
  size_t comma = body.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  // Pieces after the second are the server's own: the ids are the first two.
  std::string_view rest = body.substr(comma + 1);
  LinkedIds ids{std::string(body.substr(0, comma)), std::string(rest.substr(0, rest.find(',')))};
  if (!isDecimalId(ids.accountId) || !isDecimalId(ids.userId)) return std::nullopt;
  return ids;
}

bool isLinked(const Files& files) { return files.exists(kLoggedFile); }

std::optional<LinkedIds> readLinkedIds(const Files& files) {
  auto account = readId(files, kAccountIdFile);
  auto user = readId(files, kUserIdFile);
  if (!account || !user) return std::nullopt;
  return LinkedIds{*account, *user};
}

bool linkAccount(Files& files, const LinkedIds& ids) {
  // "logged.txt" last: a log-in cut short leaves no device that looks linked without ids.
  bool ok = writeId(files, kAccountIdFile, ids.accountId) && writeId(files, kUserIdFile, ids.userId) &&
            files.writePrivate(kLoggedFile, "");
  if (!ok) forgetLogin(files);
  return ok;
}

void forgetLogin(Files& files) {
  // "logged.txt" first, for the same reason.
  files.remove(kLoggedFile);
  files.remove(kAccountIdFile);
  files.remove(kUserIdFile);
}

void unlinkAccount(Files& files) {
  if (!isLinked(files)) return;
  clearLibrary(files);
  forgetLogin(files);
}

}  // namespace voltea
