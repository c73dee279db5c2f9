#include "replay/watch.h"

#include <memory>

#include "menus/level_catalogue.h"
#include "platform/engine/world.h"
#include "replay/best_replays.h"
#include "replay/level_hash.h"
#include "replay/replay_input.h"
#include "replay/replay_kinds.h"
#include "replay/replay_session.h"
#include "run/death.h"
#include "shell/globals.h"
#include "storage/level_names.h"
#include "storage/scrambler.h"

namespace voltea {

namespace {

constexpr const char* kUserLevelRoom = "roo_level";

// What watching changes in the globals, given back when it ends.
struct Kept {
  double fraps, player, save;
  int frameRate;  // the world's, which the level set to the replay's
};

struct Watch {
  Replay replay;
  ReplayFeeder feeder{replay.events};
  InputState fed;
  int levelRoom = -1, returnRoom = -1;
  int64_t frame = 0, lastFrame = 0;
  bool started = false;
  bool died = false;  // the run's ball has exploded
  Kept kept{};

  explicit Watch(Replay r) : replay(std::move(r)), feeder(replay.events) {
    // A run that finished is shown a little past its finish; one that died, to the end of its
    // explosion, which may come long after its last input (a minute at most).
    int64_t last = replay.events.empty() ? 0 : replay.events.back().frame;
    lastFrame = replay.finishFrame > 0 ? std::max(replay.finishFrame, last) + 3 * replay.fps : last + 60 * replay.fps;
  }
};

bool anyPress(const InputState& input) {
  for (const ButtonState& k : input.keys)
    if (k.pressed) return true;
  for (const ButtonState& m : input.mouse)
    if (m.pressed) return true;
  return false;
}

void finish(World& w, Watch& watch, bool leave) {
  Globals& g = globalsOf(w);
  g.fraps = watch.kept.fraps;
  g.player = watch.kept.player;
  g.save = watch.kept.save;
  w.setFrameRate(watch.kept.frameRate);
  setWatchingReplay(w, false);
  if (leave && w.rooms().valid(watch.returnRoom)) w.gotoRoom(watch.returnRoom);
}

// The player's best normal run, else the best practice run, else (a downloaded level) its
// author's winning run.
std::optional<Replay> bestOf(World& w, const ReplayLevelId& level, const std::string& key = "") {
  Files* files = w.services().files;
  if (!files) return std::nullopt;
  if (auto normal = loadBestReplay(*files, level, false)) return normal;
  if (auto practice = loadBestReplay(*files, level, true)) return practice;
  if (key.empty()) return std::nullopt;
  return loadAuthorRun(*files, key, level.hash);
}

// Enters `room` with the replay's input from its first frame on.
void startWatching(World& w, int room, Replay replay) {
  Globals& g = globalsOf(w);
  auto watch = std::make_shared<Watch>(std::move(replay));
  watch->levelRoom = room;
  watch->returnRoom = w.room();
  watch->kept = {g.fraps, g.player, g.save, w.frameRate()};
  g.fraps = watch->replay.fps;
  g.player = watch->replay.icon;
  g.save = watch->replay.practice ? 1 : 0;
  setNextLevelSeed(w, watch->replay.seed);
  setWatchingReplay(w, true);
  w.gotoRoom(room);
  w.setInputFilter([&w, watch](InputState& input) {
    Watch& s = *watch;
    if (anyPress(input)) {
      finish(w, s, true);
      input = InputState{};
      return false;
    }
    if (w.room() != s.levelRoom) {
      // The level has ended (its completion screen went back), or never started.
      if (s.started) {
        finish(w, s, false);
        return false;
      }
      input = InputState{};
      return true;
    }
    s.started = true;
    // The explosion has played through: the attempt is over before the level starts again.
    bool exploding = w.count<P_MUERTE>() > 0;
    if (s.died && !exploding) {
      finish(w, s, true);
      input = InputState{};
      return false;
    }
    s.died = s.died || exploding;
    if (++s.frame > s.lastFrame) {
      finish(w, s, true);
      input = InputState{};
      return false;
    }
    s.feeder.apply(s.frame, s.fed);
    input = s.fed;
    return true;
  });
}

}  // namespace

bool watchBuiltInLevel(World& world, int level) {
  int room = world.rooms().find(std::string(levelRoom(level)));
  auto hash = builtInReplayLevelHash(levelRoom(level));
  if (room < 0 || !hash) return false;
  auto best = bestOf(world, ReplayLevelId{level, *hash, {}});
  if (!best) return false;
  Globals& g = globalsOf(world);
  g.nivelentra = g.levelxd = level;
  startWatching(world, room, std::move(*best));
  return true;
}

namespace {

// Plays the user level `name` (My Levels' name or "downloads/ID") by the run `pick` finds for
// its content hash.
template <class Pick>
bool watchUserLevelBy(World& world, const std::string& name, Pick pick) {
  Files* files = world.services().files;
  auto file = levelFileOf(name);
  int room = world.rooms().find(kUserLevelRoom);
  if (!files || !file || room < 0) return false;
  auto plain = readScrambled(*files, *file);
  if (!plain) return false;
  std::optional<Replay> run = pick(*files, replayLevelHash(*plain));
  if (!run) return false;
  globalsOf(world).thelevel = name;
  startWatching(world, room, std::move(*run));
  return true;
}

}  // namespace

bool watchUserLevel(World& world, const std::string& name) {
  return watchUserLevelBy(world, name, [&](Files&, uint64_t hash) { return bestOf(world, ReplayLevelId{0, hash, {}}, name); });
}

bool watchAuthorRun(World& world, const std::string& name) {
  return watchUserLevelBy(world, name, [&](Files& files, uint64_t hash) { return loadAuthorRun(files, name, hash); });
}

void O_VER_REPETICION::fields(FieldVisitor& v) {
  MenuButton::fields(v);
  v.field("level", level_);
}

void O_VER_REPETICION::onCreate() {
  sprite = world().sprites().find("spr_O_VER_REPETICION");
  MenuButton::onCreate();
  onStep();
}

void O_VER_REPETICION::onStep() {
  MenuButton::onStep();
  // Looked up again only when the page turns: the files are not read every frame.
  int level = pageLevel(globalsOf(world()).nivelmira);
  if (level == level_) return;
  level_ = level;
  Files* files = world().services().files;
  visible = files && (files->exists(bestReplayFileOfBuiltIn(level, false)) || files->exists(bestReplayFileOfBuiltIn(level, true)));
}

void O_VER_REPETICION::act() {
  World& w = world();
  if (!watchBuiltInLevel(w, pageLevel(globalsOf(w).nivelmira)))
    if (Dialogs* d = w.services().dialogs) d->message(kNoReplayMessage);
}

void registerWatchKinds(KindRegistry& kinds) {
  kinds.add<O_VER_REPETICION, MenuButton>();
  kinds.add<obj_bn_ver, ModeToggle>();
}

}  // namespace voltea
