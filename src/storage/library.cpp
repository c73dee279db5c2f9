/*
 * Maintains the list of saved levels, the stored count and the level files that belong to the
 * names. Nothing is cached: each operation reads the list from disk, and a change rewrites it
 * whole and then the count. Saving lists the name before writing the level file and puts the old
 * list back if that write fails. Names read from the list are checked again before they become
 * file names, because a list can contain names that saving would refuse.
 */
#include "storage/library.h"

#include <charconv>
#include <limits>
#include <optional>

#include "platform/services/files.h"
#include "storage/level_file.h"
#include "storage/level_line.h"

namespace voltea {
namespace {

bool writeAmount(Files& files, size_t amount) {
  return files.write(kLevelAmountFile, std::to_string(amount));
}

// {"A", "B"} becomes "A\nB" with lastWithoutBreak and "A\nB\n" without it. An empty list gives
// empty text either way.
std::string listText(const std::vector<std::string>& names, bool lastWithoutBreak) {
  std::string text;
  size_t bytes = 0;
  for (const std::string& n : names) bytes += n.size() + 1;
  text.reserve(bytes);
  for (size_t i = 0; i < names.size(); ++i) {
    text += names[i];
    if (i + 1 < names.size() || !lastWithoutBreak) text += '\n';
  }
  return text;
}

// Writes the list, then the count it implies.
bool writeList(Files& files, const std::vector<std::string>& names, bool lastWithoutBreak) {
  // The count is written only once the list has been, so a failed list write leaves the old count
  // in place.
  return files.write(kLevelListFile, listText(names, lastWithoutBreak)) && writeAmount(files, names.size());
}

// A listed name's own files, or nothing when the name could stand for one of the game's
// files (such a name was never saved by this game, so nothing of it is deleted).
std::optional<std::string> ownFile(const std::string& name, std::string_view extension) {
  if (checkLevelName(name) != LevelNameProblem::None) return std::nullopt;
  return name + std::string(extension);
}

}  // namespace

// A missing list and an empty one both give no names. Blank lines are skipped and repeated names
// are kept.
std::vector<std::string> readLevelList(const Files& files) {
  std::vector<std::string> names;
  std::optional<std::string> text = files.read(kLevelListFile);
  if (!text) return names;
  for (std::string_view line : splitLines(*text))
    if (!line.empty()) names.emplace_back(line);
  return names;
}

LevelPage readLevelPage(const Files& files, size_t first, size_t count) {
  LevelPage page;
  std::optional<std::string> text = files.read(kLevelListFile);
  if (!text) return page;
  for (std::string_view line : splitLines(*text)) {
    if (line.empty()) continue;
    // The total is compared before it is increased, so here it is the zero-based position of this
    // name. With first 2 and count 2, a list of five names gives the third and fourth, and the
    // loop goes on to reach a total of 5.
    if (page.total >= first && page.names.size() < count) page.names.emplace_back(line);
    ++page.total;
  }
  return page;
}

long long readLevelAmount(const Files& files) {
  std::optional<std::string> text = files.read(kLevelAmountFile);
  if (!text) return 0;
  std::string_view digits = *text;
  while (!digits.empty() && (digits.back() == '\n' || digits.back() == '\r' || digits.back() == ' '))
    digits.remove_suffix(1);
  long long amount = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
  // The whole text has to be one number that fits: "12x", a negative number or an overflow all
  // count as 0.
  if (ec != std::errc() || ptr != digits.data() + digits.size() || amount < 0) return 0;
  return amount;
}

bool ensureLibrary(Files& files) {
  // An existing list is left untouched, and its count is not examined here; repairLibrary does
  // that.
  if (files.exists(kLevelListFile)) return true;
  return files.write(kLevelListFile, "") && writeAmount(files, 0);
}

bool addLevel(Files& files, const std::string& name) {
  if (checkLevelName(name) != LevelNameProblem::None) return false;
  std::vector<std::string> names = readLevelList(files);
  names.push_back(name);  // the newest name is written without a line break
  return writeList(files, names, /*lastWithoutBreak=*/true);
}

namespace {

// Lists the name, then writes its file; a file that cannot be written takes the name off again.
template <class WriteFile>
bool listThenWrite(Files& files, const std::string& name, WriteFile writeFile) {
  // This copy has to be taken before addLevel changes the list, since it is what gets written back
  // if writeFile fails.
  std::vector<std::string> before = readLevelList(files);
  if (!addLevel(files, name)) return false;
  if (writeFile()) return true;
  writeList(files, before, /*lastWithoutBreak=*/true);
  return false;
}

}  // namespace

SaveOutcome saveLevelToLibrary(Files& files, const std::string& name, const LevelDraft& draft) {
  std::optional<std::string> file = localLevelFile(name);
  // localLevelFile only says that the name was refused, so the check runs again to give the caller
  // the reason.
  if (!file) return {SaveResult::NameRefused, checkLevelName(name)};
  if (!listThenWrite(files, name, [&] { return saveLevelFile(files, *file, draft); }))
    return {SaveResult::WriteFailed, LevelNameProblem::None};
  return {};
}

// The text is written as it comes, neither encoded nor scrambled, under the plain extension.
bool saveGridLevelToLibrary(Files& files, const std::string& name, std::string_view text) {
  std::optional<std::string> file = ownFile(name, kPlainLevelExtension);
  if (!file) return false;
  return listThenWrite(files, name, [&] { return files.write(*file, text); });
}

bool scr_deleter(Files& files, const std::string& name) {
  std::vector<std::string> kept;
  // Each entry equal to the name is left out, so a name listed twice disappears in one call.
  for (std::string& old : readLevelList(files))
    if (old != name) kept.push_back(std::move(old));
  // The level file is removed only after the shorter list is stored; if that write fails, the
  // level file is kept.
  if (!writeList(files, kept, /*lastWithoutBreak=*/false)) return false;
  if (std::optional<std::string> file = ownFile(name, kLevelExtension)) files.remove(*file);
  return true;
}

bool clearLibrary(Files& files) {
  // Without the logged file nothing is deleted and the result is false. With it, a missing list
  // counts as already cleared.
  if (!files.exists(kLoggedFile)) return false;
  if (!files.exists(kLevelListFile)) return true;
  // The list is the only record of which files belong to levels, so they have to go before it
  // does.
  for (const std::string& name : readLevelList(files)) {
    if (std::optional<std::string> file = ownFile(name, kLevelExtension)) files.remove(*file);
    if (std::optional<std::string> file = ownFile(name, kPlainLevelExtension)) files.remove(*file);
  }
  bool listGone = files.remove(kLevelListFile);
  files.remove(kLevelAmountFile);
  // Success depends on the list alone; results of the other removals are ignored.
  return listGone;
}

// Returns true only when something was rewritten successfully; false also covers a library that
// needed no repair.
bool repairLibrary(Files& files) {
  std::optional<std::string> text = files.read(kLevelListFile);
  if (!text) return false;
  std::vector<std::string> names = readLevelList(files);
  std::vector<std::string> kept;
  kept.reserve(names.size());
  for (std::string& name : names) {
    std::optional<std::string> cry = ownFile(name, kLevelExtension);
    std::optional<std::string> plain = ownFile(name, kPlainLevelExtension);
    // An entry is dropped only if neither of its files exists. A name that ownFile refuses has no
    // file to look for, so it stays listed.
    bool gone = cry && plain && !files.exists(*cry) && !files.exists(*plain);
    if (!gone) kept.push_back(std::move(name));
  }
  // Moving strings out of names does not change its size, so the difference still tells whether
  // entries were dropped.
  if (kept.size() != names.size()) {
    // The list keeps the ending it had, with or without a final line break.
    bool lastWithoutBreak = !text->empty() && text->back() != '\n';
    return writeList(files, kept, lastWithoutBreak);
  }
  std::optional<std::string> amount = files.read(kLevelAmountFile);
  // The text must match as well as the value: "3\n" reads as 3 but is still rewritten as "3".
  if (amount && readLevelAmount(files) == static_cast<long long>(kept.size()) &&
      *amount == std::to_string(kept.size()))
    return false;
  return writeAmount(files, kept.size());
}

}  // namespace voltea
