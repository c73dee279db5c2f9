#include "replay/replay_run.h"

#include <deque>

#include "content/music/sound_catalogue.h"
#include "menus/level_catalogue.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_services.h"
#include "platform/headless/headless_sound.h"
#include "replay/level_hash.h"
#include "replay/memory_files.h"
#include "replay/replay_input.h"
#include "replay/replay_session.h"
#include "replay/state_checksum.h"
#include "run/progress.h"
#include "shell/game_content.h"
#include "shell/globals.h"
#include "storage/level_names.h"
#include "storage/scrambler.h"

namespace voltea {

namespace {

// The level's file while a user level is replayed; the data folder holds nothing else.
constexpr const char* kReplayedLevelName = "replayed";
constexpr const char* kUserLevelRoom = "roo_level";

// The game with headless services that log nothing and touch no disk.
struct ReplayGame {
  ReplayGame(const KindRegistry& kinds, const RoomRegistry& rooms, const SpriteRegistry& sprites)
      : sound(music::soundLengths()),
        world(kinds, rooms, sprites, globals, Services{}),
        dialogs(world.log(), answers),
        browser(world.log()),
        window(world.log()),
        adverts(world.log()) {
    world.log().setEnabled(false);
    Services& s = world.services();
    s.sound = &sound;
    s.files = &files;
    s.http = &http;
    s.dialogs = &dialogs;
    s.browser = &browser;
    s.window = &window;
    s.adverts = &adverts;
    s.textInput = &textInput;
  }

  ~ReplayGame() { forgetReplaySession(world); }

  MemoryFiles files;
  HeadlessSound sound;
  Globals globals;
  std::deque<DialogAnswer> answers;
  World world;
  OfflineHttp http;
  HeadlessDialogs dialogs;
  HeadlessBrowser browser;
  HeadlessWindow window;
  RecordingAdverts adverts;
  PlainTextInput textInput;
};

int kindNumber(const KindRegistry& kinds, const char* name) {
  const KindInfo* info = kinds.byName(name);
  return info ? info->number : -1;
}

}  // namespace

uint64_t replayLevelHashOf(const ReplayLevel& level) {
  if (level.builtIn == 0) return replayLevelHash(level.userLevel);
  return builtInReplayLevelHash(levelRoom(level.builtIn)).value_or(0);
}

ReplayOutcome runReplay(const GameContent& content, const ReplayLevel& level, const Replay& replay,
                        const ReplayLimits& limits) {
  return runReplay(content.kinds, content.rooms, content.sprites, level, replay, limits);
}

ReplayOutcome runReplay(const KindRegistry& kinds, const RoomRegistry& rooms, const SpriteRegistry& sprites,
                        const ReplayLevel& level, const Replay& replay, const ReplayLimits& limits) {
  ReplayOutcome out;
  uint64_t hash = replayLevelHashOf(level);
  if (hash == 0) {
    out.error = "no such level";
    return out;
  }
  if (replay.levelHash != hash) {
    out.error = "the replay is of another level";
    return out;
  }
  if (replay.fps != 30 && replay.fps != 60) {
    out.error = "bad frame rate";
    return out;
  }
  auto game = std::make_unique<ReplayGame>(kinds, rooms, sprites);
  World& w = game->world;
  Globals& g = game->globals;
  std::string room = level.builtIn ? std::string(levelRoom(level.builtIn)) : kUserLevelRoom;
  int roomIndex = rooms.find(room);
  if (roomIndex < 0) {
    out.error = "no such room";
    return out;
  }
  w.random().reseed(replay.seed);
  setNextLevelSeed(w, replay.seed);
  startWithProfile(w);
  g.fraps = replay.fps;
  g.player = replay.icon;
  g.save = replay.practice ? 1 : 0;
  if (level.builtIn) {
    g.nivelentra = g.levelxd = level.builtIn;
  } else {
    g.thelevel = kReplayedLevelName;
    auto file = localLevelFile(kReplayedLevelName);
    if (!file || !writeScrambled(game->files, *file, level.userLevel)) {
      out.error = "the level cannot be stored";
      return out;
    }
  }
  w.setStartRoom(roomIndex);

  int64_t lastEvent = replay.events.empty() ? 0 : replay.events.back().frame;
  int64_t cap = limits.maxFrames > 0      ? limits.maxFrames
                : replay.finishFrame > 0 ? replay.finishFrame + replay.fps
                                         : lastEvent + 60 * replay.fps;
  cap = std::min(cap, kReplayMaxFrame + replay.fps);
  int completed = kindNumber(kinds, "O_LEVEL_COMPLETED");
  int explosion = kindNumber(kinds, "P_MUERTE");
  ReplayFeeder feeder(replay.events);
  InputState input;
  for (int64_t f = 1; f <= cap; ++f) {
    if (limits.stop && limits.stop->load(std::memory_order_relaxed)) {
      out.stopped = true;
      break;
    }
    feeder.apply(f, input);
    w.step(input);
    out.framesRun = f;
    if (limits.onFrame) limits.onFrame(w, f);
    if (f % kChecksumInterval == 0) out.checksums.push_back(stateChecksum(w));
    if (w.count(completed) > 0) {
      out.finished = true;
      out.finishFrame = f;
      break;
    }
    if (!replay.practice && w.count(explosion) > 0) {
      out.died = true;
      out.deathFrame = f;
      break;
    }
    if (w.quitRequested()) break;
  }
  return out;
}

}  // namespace voltea
