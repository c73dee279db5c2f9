/*
 * Finds, checks and stores the best run of a level. currentReplayLevel() identifies the level by a
 * hash of its content, the file name is built from that identity and the mode, and loading accepts
 * a file only if the replay inside carries the same hash and mode. Saving takes the input from the
 * room's O_GRABADOR and stamps it with the current hash, so that a later load matches.
 */
#include "replay/best_replays.h"

#include "menus/level_catalogue.h"
#include "platform/engine/world.h"
#include "replay/level_hash.h"
#include "replay/replay_kinds.h"
#include "replay/replay_session.h"
#include "shell/globals.h"
#include "storage/level_line.h"
#include "storage/level_names.h"
#include "storage/scrambler.h"

namespace voltea {

namespace {

std::string hex16(uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = digits[v & 15];
  return s;
}

const char* modeName(bool practice) { return practice ? "practice" : "normal"; }

}  // namespace

std::optional<ReplayLevelId> currentReplayLevel(World& world) {
  const ProfileState& state = globalsOf(world).profile;
  ReplayLevelId id;
  // A built-in level wins: the user level is looked at only when this number is 0 or less.
  if (state.currentBuiltIn > 0) {
    auto hash = builtInReplayLevelHash(levelRoom(state.currentBuiltIn));
    if (!hash) return std::nullopt;
    id.builtIn = state.currentBuiltIn;
    id.hash = *hash;
    return id;
  }
  Files* files = world.services().files;
  if (!state.currentUser || !files) return std::nullopt;
  auto plain = readScrambled(*files, state.currentUser->file);
  if (!plain) return std::nullopt;
  // The hash has to be taken first, as the next line moves the text out of plain.
  id.hash = replayLevelHash(*plain);
  id.userPlain = std::move(*plain);
  return id;
}

// Level 3 in practice gives "replays/level-3-practice.rep".
std::string bestReplayFileOfBuiltIn(int level, bool practice) {
  return std::string(kReplaysFolder) + "/level-" + std::to_string(level) + "-" + modeName(practice) + ".rep";
}

std::string bestReplayFile(const ReplayLevelId& level, bool practice) {
  if (level.builtIn > 0) return bestReplayFileOfBuiltIn(level.builtIn, practice);
  return std::string(kReplaysFolder) + "/user-" + hex16(level.hash) + "-" + modeName(practice) + ".rep";
}

std::optional<Replay> loadBestReplay(const Files& files, const ReplayLevelId& level, bool practice) {
  auto text = files.read(bestReplayFile(level, practice));
  if (!text) return std::nullopt;
  auto replay = readReplay(*text);
  // The file name of a built-in level holds only its number, so the hash test is what drops a run
  // made on a different room text.
  if (!replay || replay->levelHash != level.hash || replay->practice != practice) return std::nullopt;
  return replay;
}

std::string authorRunFileOf(const std::string& levelKey) {
  std::string prefix = std::string(kDownloadsFolder) + "/";
  // The prefix test has to come first: a key shorter than the prefix fails it, so substr() never
  // starts past the end of the key.
  if (levelKey.compare(0, prefix.size(), prefix) != 0 || !isServerLevelId(std::string_view(levelKey).substr(prefix.size())))
    return "";
  return levelKey + ".autor.replay";
}

std::optional<Replay> loadAuthorRun(const Files& files, const std::string& levelKey, uint64_t levelHash) {
  std::string name = authorRunFileOf(levelKey);
  if (name.empty()) return std::nullopt;
  auto text = files.read(name);
  if (!text) return std::nullopt;
  auto replay = readReplay(*text);
  if (!replay) {
    // The text did not read as a plain replay, so it is tried as one encoded line. Line ends are
    // stripped first so that isEncodedLine() sees the line alone.
    std::string_view line(*text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (isEncodedLine(line)) replay = readReplay(decodeLine(line));
  }
  if (!replay || replay->levelHash != levelHash || replay->practice) return std::nullopt;
  return replay;
}

bool bestReplayLost(World& world, bool practice) {
  Files* files = world.services().files;
  auto level = currentReplayLevel(world);
  // Without storage or a level there is nothing to have lost, so the answer is false, as it is for
  // a replay that loads.
  if (!files || !level || loadBestReplay(*files, *level, practice)) return false;
  auto text = files->read(bestReplayFile(*level, practice));
  // A file that reads back but belongs to another level hash or mode also counts as lost.
  return !text || !isNewerReplay(*text);
}

void saveBestReplay(World& world, bool completed) {
  if (watchingReplay(world)) return;
  auto* recorder = world.first<O_GRABADOR>();
  Files* files = world.services().files;
  if (!recorder || !files) return;
  auto level = currentReplayLevel(world);
  if (!level) return;
  Replay replay = recorder->replay();
  replay.levelHash = level->hash;
  // 0 marks a run that did not complete the level; otherwise this is the recorder's frame count at
  // the time of saving.
  replay.finishFrame = completed ? recorder->frames() : 0;
  // A failed write keeps the older best: it is still a run of this level.
  files->replaceInBackground(bestReplayFile(*level, replay.practice), writeReplay(replay));
}

}  // namespace voltea
