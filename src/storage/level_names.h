#pragma once
// Which names may become level files, and where each level's file lives. A level name is
// never used as a path: it is checked here first.
#include <optional>
#include <string>
#include <string_view>

namespace voltea {

inline constexpr std::string_view kLevelExtension = ".cry";
inline constexpr std::string_view kPlainLevelExtension = ".txt";  // grid editor levels
// Downloaded levels live apart, so that a download never replaces a level of the player's.
inline constexpr std::string_view kDownloadsFolder = "downloads";

enum class LevelNameProblem {
  None,
  Empty,
  PathLike,   // "/", "\", "..", NUL
  LineBreak,  // would split its entry in the level list
  Reserved,   // its file could take the place of one of the game's own files
};

LevelNameProblem checkLevelName(std::string_view name);
// What to tell the player about a refused name.
std::string_view levelNameMessage(LevelNameProblem problem);

// The level file of a local level name ("A" -> "A.cry"); nothing for a refused name.
std::optional<std::string> localLevelFile(std::string_view name);

// A level id from the server is usable only if it is all digits.
bool isServerLevelId(std::string_view id);
// The key (`thelevel`) of a downloaded level: "downloads/<id>"; nothing for a bad id.
std::optional<std::string> downloadedLevelKey(std::string_view serverId);
// The level file of a key: a local name or a download key; nothing for anything else.
std::optional<std::string> levelFileOf(std::string_view key);

}  // namespace voltea
