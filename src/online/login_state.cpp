#include "online/login_state.h"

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

void makePrivate(Files& files, const char* name) {
  if (auto* disk = dynamic_cast<DiskFiles*>(&files)) disk->makePrivate(name);
}

bool writeId(Files& files, const char* name, const std::string& id) {
  if (!writeScrambled(files, name, encodeLine(id) + "\n")) return false;
  makePrivate(files, name);
  return true;
}

}  // namespace

bool isDecimalId(std::string_view text) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<LinkedIds> idsOfLoginAnswer(std::string_view body) {
  size_t comma = body.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  LinkedIds ids{std::string(body.substr(0, comma)), std::string(body.substr(comma + 1))};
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
  bool ok = files.write(kLoggedFile, "");
  if (ok) makePrivate(files, kLoggedFile);
  ok = ok && writeId(files, kAccountIdFile, ids.accountId) && writeId(files, kUserIdFile, ids.userId);
  if (!ok) {
    files.remove(kLoggedFile);
    files.remove(kAccountIdFile);
    files.remove(kUserIdFile);
  }
  return ok;
}

void unlinkAccount(Files& files) {
  if (!isLinked(files)) return;
  clearLibrary(files);
  files.remove(kLoggedFile);
  files.remove(kAccountIdFile);
  files.remove(kUserIdFile);
}

}  // namespace voltea
