/*
 * Decides whether a name or key may stand for a level and builds the matching file name. Local
 * names pass through checkLevelName and server ids through a digits-only test before any file name
 * is made. levelFileOf chooses between the two by the downloads prefix; this is unambiguous
 * because a valid local name cannot contain the slash that each download key has.
 */
#include "storage/level_names.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace voltea {
namespace {

// Stems of the game's own files in the data folder; a level of one of these names would
// share a file name with them (name.cry, or name.txt for a plain level).
constexpr std::array<std::string_view, 8> kReservedStems = {
    "logged", "accountid", "userid", "level_list", "level_amount",
    "online_levels", "search", "miramexd2",
};
constexpr int kSnapshotCount = 51;  // "save1" to "save51"

std::string lowered(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values other than EOF, so characters pass through as
  // unsigned char.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Expects a lowered name. The length limit leaves one or two digits, so the value cannot overflow.
bool isSnapshotName(std::string_view name) {
  if (name.size() < 5 || name.size() > 6 || name.substr(0, 4) != "save") return false;
  std::string_view digits = name.substr(4);
  // "save07" is not a snapshot name; "save7" and "save51" are, and "save52" is beyond the range.
  if (digits.front() == '0') return false;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= kSnapshotCount;
}

}  // namespace

LevelNameProblem checkLevelName(std::string_view name) {
  if (name.empty()) return LevelNameProblem::Empty;
  // The length 3 is needed because the set contains a NUL, at which a plain literal would end.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
      name.find("..") != std::string_view::npos)
    return LevelNameProblem::PathLike;
  if (name.find_first_of("\r\n") != std::string_view::npos) return LevelNameProblem::LineBreak;
  // Reserved names are compared without regard to case, since "Search.cry" and "search.cry" are
  // the same file on some file systems. The stored name keeps its own case.
  std::string lower = lowered(name);
  if (std::find(kReservedStems.begin(), kReservedStems.end(), lower) != kReservedStems.end() ||
      isSnapshotName(lower))
    return LevelNameProblem::Reserved;
  return LevelNameProblem::None;
}

std::string_view levelNameMessage(LevelNameProblem problem) {
  switch (problem) {
    case LevelNameProblem::None: return "";
    case LevelNameProblem::Empty: return "Tu nivel no tiene nombre";
    case LevelNameProblem::PathLike: return "Nombre no admitido";
    case LevelNameProblem::LineBreak: return "Nombre no admitido";
    case LevelNameProblem::Reserved: return "Ese nombre lo usa el juego, elige otro";
  }
  return "";
}

std::optional<std::string> localLevelFile(std::string_view name) {
  if (checkLevelName(name) != LevelNameProblem::None) return std::nullopt;
  return std::string(name) + std::string(kLevelExtension);
}

// Digits are compared directly, so the result does not depend on the locale. An empty id is
// refused explicitly because all_of is true for an empty range.
bool isServerLevelId(std::string_view id) {
  return !id.empty() && id.size() <= 20 &&
         std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The key has no extension: "42" becomes "downloads/42", which levelFileOf turns into
// "downloads/42.cry".
std::optional<std::string> downloadedLevelKey(std::string_view serverId) {
  if (!isServerLevelId(serverId)) return std::nullopt;
  return std::string(kDownloadsFolder) + "/" + std::string(serverId);
}

std::optional<std::string> levelFileOf(std::string_view key) {
  std::string prefix = std::string(kDownloadsFolder) + "/";
  if (key.substr(0, prefix.size()) == prefix) {
    // The id is tested again, so a key that was not built by downloadedLevelKey, such as
    // "downloads/../x", is refused too.
    if (!isServerLevelId(key.substr(prefix.size()))) return std::nullopt;
    return std::string(key) + std::string(kLevelExtension);
  }
  // A key without the prefix is judged as a local name, even "downloads" itself.
  return localLevelFile(key);
}

}  // namespace voltea
