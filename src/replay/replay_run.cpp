/*
 * Plays a replay in a private game until it finishes, dies, quits, is stopped or runs out of
 * frames. The constructor checks the replay against the level, prepares the world and works out
 * the frame cap; each step then feeds one frame's input, advances the world and looks for an
 * ending. A replay that is refused leaves no game and an error in the outcome, and stepping it
 * does nothing. The one-call form simply steps until that returns false.
 */
#include "replay/replay_run.h"

#include <algorithm>
#include <cmath>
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
#include "storage/level_file.h"
#include "storage/level_names.h"
#include "storage/scrambler.h"

namespace voltea {

namespace {

// The slowest scroll, in pixels a frame at 30 and 60 fps, and the time a run may take beyond
// the level's length at it: the bounds the level server holds checks to.
constexpr double kSlowestAt30 = 10, kSlowestAt60 = 5;
constexpr double kLengthMarginSeconds = 10;

// The level's file while a user level is replayed; the data folder holds nothing else.
constexpr const char* kReplayedLevelName = "replayed";
constexpr const char* kUserLevelRoom = "roo_level";

}  // namespace

// The game with headless services that log nothing and touch no disk.
struct ReplayRunner::Game {
  // The world starts with empty services because several of them need its log and so are declared,
  // and built, after it. The pointers filled in here lead to this object's own members, so a Game
  // has to stay at one address; the runner holds it by unique_ptr.
  Game(const KindRegistry& kinds, const RoomRegistry& rooms, const SpriteRegistry& sprites)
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

  // Sessions are kept in a static map by world address. Left behind, this entry could be picked up
  // by a later world at the same address.
  ~Game() { forgetReplaySession(world); }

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

namespace {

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
  ReplayRunner run(kinds, rooms, sprites, level, replay, limits);
  while (run.step()) {
  }
  return run.outcome();
}

int64_t levelFrameCap(const RoomRegistry& rooms, const ReplayLevel& level, int fps) {
  double width = 0;
  if (level.builtIn) {
    int room = rooms.find(std::string(levelRoom(level.builtIn)));
    if (!rooms.valid(room)) return 0;
    width = rooms.at(room).width;
  } else {
    width = readLevelForPlay(level.userLevel).width;
  }
  const double slowest = fps == 60 ? kSlowestAt60 : kSlowestAt30;
  // A width of 6000 gives 600 + 300 = 900 frames at 30 fps and 1200 + 600 = 1800 at 60: half a
  // minute either way.
  const double frames = std::ceil(std::max(0.0, width) / slowest) + kLengthMarginSeconds * fps;
  // A length past any replay's frames (or not a number) bounds nothing more than they do.
  return frames < static_cast<double>(kReplayMaxFrame) ? static_cast<int64_t>(frames) : kReplayMaxFrame + fps;
}

World* ReplayRunner::world() { return game_ ? &game_->world : nullptr; }

// Defined here, where Game and ReplayFeeder are complete types, as their unique_ptr members need.
ReplayRunner::~ReplayRunner() = default;

ReplayRunner::ReplayRunner(const KindRegistry& kinds, const RoomRegistry& rooms, const SpriteRegistry& sprites,
                           const ReplayLevel& level, Replay replay, ReplayLimits limits)
    : replay_(std::move(replay)), limits_(std::move(limits)) {
  ended_ = true;  // until it has started
  uint64_t hash = replayLevelHashOf(level);
  if (hash == 0) {
    out_.error = "no such level";
    return;
  }
  if (replay_.levelHash != hash) {
    out_.error = "the replay is of another level";
    return;
  }
  if (replay_.fps != 30 && replay_.fps != 60) {
    out_.error = "bad frame rate";
    return;
  }
  std::string room = level.builtIn ? std::string(levelRoom(level.builtIn)) : kUserLevelRoom;
  int roomIndex = rooms.find(room);
  if (roomIndex < 0) {
    out_.error = "no such room";
    return;
  }
  auto game = std::make_unique<Game>(kinds, rooms, sprites);
  World& w = game->world;
  Globals& g = game->globals;
  // Seeded twice: here for anything drawn before the level begins, and through the session for
  // O_GRABADOR, which reseeds when created and would otherwise draw a seed of its own.
  w.random().reseed(replay_.seed);
  setNextLevelSeed(w, replay_.seed);
  startWithProfile(w);
  // Set after startWithProfile, so that the replay's values have the last word over the profile's.
  g.fraps = replay_.fps;
  g.player = replay_.icon;
  g.save = replay_.practice ? 1 : 0;
  if (level.builtIn) {
    g.nivelentra = g.levelxd = level.builtIn;
  } else {
    g.thelevel = kReplayedLevelName;
    auto file = localLevelFile(kReplayedLevelName);
    if (!file || !writeScrambled(game->files, *file, level.userLevel)) {
      out_.error = "the level cannot be stored";
      return;
    }
  }
  w.setStartRoom(roomIndex);

  int64_t lastEvent = replay_.events.empty() ? 0 : replay_.events.back().frame;
  // Without a limit from the caller, a finish at 812 at 30 fps gives 842; with no finish and a
  // last event at 15, it is 15 + 1800 = 1815.
  cap_ = limits_.maxFrames > 0      ? limits_.maxFrames
         : replay_.finishFrame > 0 ? replay_.finishFrame + replay_.fps
                                   : lastEvent + 60 * replay_.fps;
  cap_ = std::min(cap_, kReplayMaxFrame + replay_.fps);
  completed_ = kindNumber(kinds, "O_LEVEL_COMPLETED");
  explosion_ = kindNumber(kinds, "P_MUERTE");
  // The feeder keeps a reference, so it must be given the member's events, which live as long as
  // the runner.
  feeder_ = std::make_unique<ReplayFeeder>(replay_.events);
  game_ = std::move(game);
  ended_ = false;
}

bool ReplayRunner::step() {
  if (ended_) return false;
  const int64_t f = out_.framesRun + 1;
  // Tested before playing, so the frame equal to the cap is still played.
  if (f > cap_) {
    ended_ = true;
    return false;
  }
  if (limits_.stop && limits_.stop->load(std::memory_order_relaxed)) {
    out_.stopped = true;
    ended_ = true;
    return false;
  }
  World& w = game_->world;
  feeder_->apply(f, input_);
  w.step(input_);
  out_.framesRun = f;
  // Runs before the endings are checked, so the callback sees the last frame too. A stop it sets
  // takes effect at the next step.
  if (limits_.onFrame) limits_.onFrame(w, f);
  if (f % kChecksumInterval == 0) out_.checksums.push_back(stateChecksum(w));
  // The finish is looked for first: a frame with both a finish and an explosion counts as
  // finished. In practice an explosion ends nothing, since the attempt goes on from there.
  if (w.count(completed_) > 0) {
    out_.finished = true;
    out_.finishFrame = f;
    ended_ = true;
  } else if (!replay_.practice && w.count(explosion_) > 0) {
    out_.died = true;
    out_.deathFrame = f;
    ended_ = true;
  } else if (w.quitRequested()) {
    ended_ = true;
  }
  // True even when this frame ended the run, because it was played; callers that need to know at
  // once ask ended().
  return true;
}

}  // namespace voltea
