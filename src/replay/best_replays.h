#pragma once
// The best attempt of each level, normal and practice apart, kept as a replay file in the
// data folder's "replays" subfolder: "level-K-normal.rep" for built-in level K,
// "user-HASH-practice.rep" for a user level (its replayLevelHash), so a level changed in the
// editor starts afresh while a renamed one keeps its runs.
#include <optional>
#include <string>

#include "replay/replay_file.h"

namespace voltea {

class Files;
class World;

inline constexpr const char* kReplaysFolder = "replays";

// The level being played, as replays know it; nothing outside a level.
struct ReplayLevelId {
  int builtIn = 0;        // 1..31, or 0 for a user level
  uint64_t hash = 0;      // replayLevelHash or builtInReplayLevelHash
  std::string userPlain;  // a user level's plain text
};
std::optional<ReplayLevelId> currentReplayLevel(World& world);

std::string bestReplayFile(const ReplayLevelId& level, bool practice);
std::string bestReplayFileOfBuiltIn(int level, bool practice);
// The best replay of that level and mode, if one reads back and is of that level.
std::optional<Replay> loadBestReplay(const Files& files, const ReplayLevelId& level, bool practice);

// A downloaded level's author's winning run, kept beside it by the download as
// "downloads/ID.autor.replay" (the replay file, or its Base64 as the server sends it);
// nothing for another key, a missing file or a run of another level.
std::string authorRunFileOf(const std::string& levelKey);
std::optional<Replay> loadAuthorRun(const Files& files, const std::string& levelKey, uint64_t levelHash);

// Whether the level being played has lost its best replay of that mode: none, or one that
// does not read back (a file of a later version of the game is not lost, only unread).
bool bestReplayLost(World& world, bool practice);

// At the end of an attempt that beat its mode's best: the attempt's input becomes the
// level's best replay, written atomically off the frame loop. Nothing while a replay is watched.
void saveBestReplay(World& world, bool completed);

}  // namespace voltea
