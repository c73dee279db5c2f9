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
std::vector<std::string> readLevelList(const Files& files);
// The number in "level_amount.txt"; 0 when missing or unreadable.
long long readLevelAmount(const Files& files);

// Creates an empty list and a count of 0 if there is no list yet.
bool ensureLibrary(Files& files);
// Lists `name` last (even if it is already listed) and adds 1 to the count. The level
// file is written before. A refused name is not added.
bool addLevel(Files& files, const std::string& name);
enum class SaveResult { Saved, NameRefused, WriteFailed };
struct SaveOutcome {
  SaveResult result = SaveResult::Saved;
  LevelNameProblem problem = LevelNameProblem::None;  // why a name was refused
};
// The editor's save: writes the level file of `name` (replacing it, flag 0) and lists the
// name. Nothing is written for a refused name; nothing is listed if the file is not written.
SaveOutcome saveLevelToLibrary(Files& files, const std::string& name, const LevelDraft& draft);

// Removes every entry equal to `name`, deletes its level file and takes 1 from the count.
// The caller then reloads its screen.
bool scr_deleter(Files& files, const std::string& name);
// Only while an account is logged in ("logged.txt" exists): deletes every listed level's
// file (and its plain form), then both list files. Unlisted files (downloads) stay.
bool clearLibrary(Files& files);

}  // namespace voltea
