#include "storage/library.h"

#include <charconv>
#include <limits>
#include <optional>

#include "platform/services/files.h"
#include "storage/level_file.h"
#include "storage/level_line.h"

namespace voltea {
namespace {

bool writeAmount(Files& files, long long amount) {
  return files.write(kLevelAmountFile, std::to_string(amount));
}

// The count moved by one, held at the ends of its range (a file may say anything).
long long movedBy(long long amount, int step) {
  if (step > 0) return amount < std::numeric_limits<long long>::max() ? amount + 1 : amount;
  return amount > std::numeric_limits<long long>::min() ? amount - 1 : amount;
}

// A listed name's own files, or nothing when the name could stand for one of the game's
// files (such a name was never saved by this game, so nothing of it is deleted).
std::optional<std::string> ownFile(const std::string& name, std::string_view extension) {
  if (checkLevelName(name) != LevelNameProblem::None) return std::nullopt;
  return name + std::string(extension);
}

}  // namespace

std::vector<std::string> readLevelList(const Files& files) {
  std::vector<std::string> names;
  std::optional<std::string> text = files.read(kLevelListFile);
  if (!text) return names;
  for (std::string_view line : splitLines(*text))
    if (!line.empty()) names.emplace_back(line);
  return names;
}

long long readLevelAmount(const Files& files) {
  std::optional<std::string> text = files.read(kLevelAmountFile);
  if (!text) return 0;
  std::string_view digits = *text;
  while (!digits.empty() && (digits.back() == '\n' || digits.back() == '\r' || digits.back() == ' '))
    digits.remove_suffix(1);
  long long amount = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return 0;
  return amount;
}

bool ensureLibrary(Files& files) {
  if (files.exists(kLevelListFile)) return true;
  return files.write(kLevelListFile, "") && writeAmount(files, 0);
}

bool addLevel(Files& files, const std::string& name) {
  if (checkLevelName(name) != LevelNameProblem::None) return false;
  long long amount = readLevelAmount(files);
  std::string text;
  for (const std::string& old : readLevelList(files)) {
    text += old;
    text += '\n';
  }
  text += name;  // the newest name is written without a line break
  return files.write(kLevelListFile, text) && writeAmount(files, movedBy(amount, 1));
}

SaveOutcome saveLevelToLibrary(Files& files, const std::string& name, const LevelDraft& draft) {
  std::optional<std::string> file = localLevelFile(name);
  if (!file) return {SaveResult::NameRefused, checkLevelName(name)};
  if (!saveLevelFile(files, *file, draft) || !addLevel(files, name))
    return {SaveResult::WriteFailed, LevelNameProblem::None};
  return {};
}

bool scr_deleter(Files& files, const std::string& name) {
  std::string text;
  for (const std::string& old : readLevelList(files)) {
    if (old == name) continue;
    text += old;
    text += '\n';
  }
  if (!files.write(kLevelListFile, text)) return false;
  if (std::optional<std::string> file = ownFile(name, kLevelExtension)) files.remove(*file);
  return writeAmount(files, movedBy(readLevelAmount(files), -1));
}

bool clearLibrary(Files& files) {
  if (!files.exists(kLoggedFile)) return false;
  if (!files.exists(kLevelListFile)) return true;
  for (const std::string& name : readLevelList(files)) {
    if (std::optional<std::string> file = ownFile(name, kLevelExtension)) files.remove(*file);
    if (std::optional<std::string> file = ownFile(name, kPlainLevelExtension)) files.remove(*file);
  }
  bool listGone = files.remove(kLevelListFile);
  files.remove(kLevelAmountFile);
  return listGone;
}

}  // namespace voltea
