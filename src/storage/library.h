#pragma once
// The local level library: the levels made on this device, listed by name in
// "level_list.txt" with a running count in "level_amount.txt" (both plain text).
#include <string>
#include <string_view>
#include <vector>

#include "storage/level_names.h"

namespace voltea {

class Files;
struct LevelDraft;

inline constexpr const char* kLevelListFile = "level_list.txt";
inline constexpr const char* kLevelAmountFile = "level_amount.txt";
inline constexpr const char* kLoggedFile = "logged.txt";

// Names in the list, oldest first; empty when the list is missing. Empty lines hold no name.
// The list, not the count, says which levels exist.
std::vector<std::string> readLevelList(const Files& files);
// The number in "level_amount.txt"; 0 when missing, unreadable or not a count (negative,
// not a whole number, too large). Kept for what came before: nothing decides on it.
long long readLevelAmount(const Files& files);

// A window of the list for screens that show a long one a part at a time: `count` names
// from position `first` (0 = oldest), and how many names the whole list holds.
struct LevelPage {
  std::vector<std::string> names;
  size_t total = 0;
};
LevelPage readLevelPage(const Files& files, size_t first, size_t count);

// Creates an empty list and a count of 0 if there is no list yet.
bool ensureLibrary(Files& files);
// Lists `name` last (even if it is already listed); the count becomes the number of names.
// A refused name is not added.
bool addLevel(Files& files, const std::string& name);
enum class SaveResult { Saved, NameRefused, WriteFailed };
struct SaveOutcome {
  SaveResult result = SaveResult::Saved;
  LevelNameProblem problem = LevelNameProblem::None;  // why a name was refused
};
// The editor's save: lists the name, then writes the level file of `name` (replacing it,
// flag 0): a kill between the two leaves a listed name, never an unlisted file. Nothing is
// written for a refused name; the name is taken off again if the file cannot be written.
SaveOutcome saveLevelToLibrary(Files& files, const std::string& name, const LevelDraft& draft);
// The grid editor's save, in the same order: lists the name, then writes its plain file
// (the name followed by ".txt"); the name is taken off again if the file cannot be written.
bool saveGridLevelToLibrary(Files& files, const std::string& name, std::string_view text);

// Removes every entry equal to `name`, then deletes its level file; the count becomes the
// number of names left. The caller then reloads its screen.
bool scr_deleter(Files& files, const std::string& name);
// Only while an account is logged in ("logged.txt" exists): deletes every listed level's
// file (and its plain form), then both list files. Unlisted files (downloads) stay.
bool clearLibrary(Files& files);

// At launch, after a kill: drops listed names that have no file left (a save or a clear cut
// short) and puts the count back in line with the list. Returns whether anything changed.
bool repairLibrary(Files& files);

}  // namespace voltea
