/*
 * Searches for flips that finish a level by running one game again and again from saved states.
 * LevelRun wraps that game and can step, judge, save, load and fingerprint it; solve keeps a stack
 * of Nodes, each with a saved state. The nodes share the game, so each probe has to begin with a
 * load. scriptText turns the flips found into a script, and replay plays flips on a fresh game.
 */
#include "solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_set>

#include "content/music/sound_catalogue.h"
#include "level_table.h"
#include "shell/headless_game.h"

namespace voltea::solve {

namespace {

namespace fs = std::filesystem;

// A data folder of its own, gone with the run.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "voltea-solve-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) path_ = made;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

enum class Status { Playing, Finished, Dead };

// The real game, entered in one built-in level the way the level select enters it.
class LevelRun {
 public:
  // The kind numbers are looked up once by name, since status needs them after each step. The
  // level globals are set after the room is entered and before the first step.
  explicit LevelRun(const Options& o) : game_(HeadlessOptions{dir_.path(), "", OsType::Desktop, 0}) {
    const KindRegistry& kinds = game_.content().kinds;
    ball_ = kinds.byName("P_FLYNG")->number;
    twin_ = kinds.byName("P_PLAYING_INVERTIDO_XDXD")->number;
    explosion_ = kinds.byName("P_MUERTE")->number;
    completed_ = kinds.byName("O_LEVEL_COMPLETED")->number;
    finish_ = kinds.byName("O_META")->number;
    level_ = o.level;
    ok_ = game_.startIn(levelRoom(o.level));
    Globals& g = game_.globals();
    g.nivelentra = g.levelxd = o.level;
    g.fraps = o.fps;
  }

  bool ok() const { return ok_; }
  World& world() { return game_.world(); }
  int64_t frame() const { return frame_; }
  void quiet() { game_.log().setEnabled(false); }

  // Runs the next frame, with a press of space in its input when `flip`.
  Status step(bool flip) {
    if (flip) game_.tap(Key::Space);
    game_.step();
    ++frame_;
    return status();
  }

  Status status() {
    World& w = world();
    // The finish is tested first, so a frame with both a finish and an explosion counts as a win.
    // A missing ball is death even without an explosion.
    if (game_.globals().nlvl[static_cast<size_t>(level_)] == 1 || w.count(completed_) > 0) return Status::Finished;
    if (w.count(explosion_) > 0 || w.count(ball_) == 0) return Status::Dead;
    return Status::Playing;
  }

  // The input and the frame count are kept beside the world's snapshot, and all three must be
  // saved and loaded together.
  struct Saved {
    std::string world;
    InputState input;
    int64_t frame = 0;
  };
  Saved save() { return {game_.world().snapshot(), game_.input(), frame_}; }
  void load(const Saved& s) {
    game_.world().restore(s.world);
    game_.input() = s.input;
    frame_ = s.frame;
  }

  // What tells two states apart for the search: the balls, the speed, the size and how far
  // the level has scrolled.
  uint64_t key() {
    World& w = world();
    const Globals& g = game_.globals();
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](double v) {
      // Values are rounded to whole numbers, so callers scale them first to choose the precision:
      // y * 2 works in half pixels, and 100.1 and 100.2 both become 200.
      h ^= static_cast<uint64_t>(static_cast<int64_t>(std::llround(v)));
      h *= 1099511628211ull;
    };
    // With the frame mixed in, states are meant to match only within the same frame.
    mix(static_cast<double>(frame_));
    mix(g.grav);
    mix(g.velocidad);
    mix(g.scala);
    auto balls = [&](int kind) {
      mix(static_cast<double>(w.count(kind)));
      w.forEach(kind, [&](Instance& b) {
        mix(b.y * 2);
        mix(b.vspeed * 4);
      });
    };
    balls(ball_);
    balls(twin_);
    if (Instance* f = w.first(finish_)) mix(f->x);
    return h;
  }

  // Seconds a ball needs to cross the corridor at the current speed and size, as frames.
  int crossingFrames(int fps) {
    const Globals& g = game_.globals();
    // Time to fall 360 from rest is sqrt(2 * 360 / gravity), with the gravity per speed given for
    // 30 fps. Speed 1 has 2.0, so 18.97 frames, rounded up to 19 at 30 fps and 38 at 60. Speeds
    // outside the table use 2.0 too, except 10.
    double at30[] = {1.6, 2.0, 2.4, 2.8, 3.2, 3.6};
    int speed = static_cast<int>(g.velocidad);
    double gravity = speed == 10 ? 7.2 : (speed >= 0 && speed <= 5 ? at30[speed] : 2.0);
    double frames30 = std::sqrt(2 * 360 / gravity);
    return static_cast<int>(std::ceil(frames30 * fps / 30.0));
  }

 private:
  // Declared before game_ so that the folder exists when the game is built and outlives it.
  TempDir dir_;
  HeadlessGame game_;
  int ball_ = 0, twin_ = 0, explosion_ = 0, completed_ = 0, finish_ = 0, level_ = 1;
  int64_t frame_ = 0;
  bool ok_ = false;
};

// One state of the search: the game after `saved.frame` frames, reached by a flip in that
// frame (or by waiting), with the frames it would run without input.
struct Node {
  explicit Node(LevelRun::Saved s) : saved(std::move(s)) {}
  LevelRun::Saved saved;
  bool flipped = false;
  bool expanded = false;
  std::vector<LevelRun::Saved> checkpoints;  // along the run without input
  int64_t nextCandidate = 0;                 // latest frame not yet tried for a flip
  bool waitPending = false;
  LevelRun::Saved waited;                    // the state at the horizon, still alive
};

}  // namespace

double targetFrames(int level, int fps) {
  return 1.0 / music::levelFillIncrement30(level) * (fps == 60 ? 2 : 1);
}

Result solve(const Options& o) {
  Result result;
  auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  LevelRun run(o);
  if (!run.ok()) {
    result.why = "no such level room";
    return result;
  }
  run.quiet();
  const int perSecond = o.fps == 60 ? 60 : 30;
  // At 30 fps this is 90 frames with a checkpoint every 7, at 60 fps 180 with one every 15.
  const int horizon = 3 * perSecond;           // frames run without input from a state
  const int every = perSecond / 4;             // frames between checkpoints
  const int64_t frameLimit = static_cast<int64_t>(targetFrames(o.level, o.fps) * 3);

  std::unordered_set<uint64_t> seen;
  std::vector<Node> stack;
  // Frame 1 runs without input, so the earliest flip is in frame 2.
  if (run.step(false) != Status::Playing) {
    result.why = "the level does not start";
    return result;
  }
  stack.push_back(Node{run.save()});

  auto succeed = [&](int64_t extraFlip) {
    result.found = true;
    // The stack from bottom to top is the path taken, so the flips come out in rising order. Nodes
    // reached by waiting are left out, and extraFlip is a winning flip that has no node yet.
    for (const Node& n : stack)
      if (n.flipped) result.flips.push_back(n.saved.frame);
    if (extraFlip > 0) result.flips.push_back(extraFlip);
    result.finishFrame = run.frame();
  };

  while (!stack.empty()) {
    if (elapsed() > o.maxSeconds) {
      result.why = "time limit reached";
      break;
    }
    // A push_back may move the nodes and leave this reference dangling, so after a push nothing
    // may touch top; the tests of pushed come first for that reason.
    Node& top = stack.back();
    if (!top.expanded) {
      top.expanded = true;
      ++result.states;
      run.load(top.saved);
      top.checkpoints.push_back(top.saved);
      int64_t last = top.saved.frame + horizon;
      Status s = Status::Playing;
      while (run.frame() < last) {
        s = run.step(false);
        ++result.framesRun;
        if (s != Status::Playing) break;
        if ((run.frame() - top.saved.frame) % every == 0) top.checkpoints.push_back(run.save());
      }
      if (s == Status::Finished) {
        succeed(0);
        break;
      }
      top.nextCandidate = run.frame();  // the frame it died in, or the horizon
      if (run.frame() > result.furthest) {
        result.furthest = run.frame();
        result.furthestFlips.clear();
        for (const Node& n : stack)
          if (n.flipped) result.furthestFlips.push_back(n.saved.frame);
      }
      if (s == Status::Playing && run.frame() < frameLimit) {
        top.waitPending = true;
        top.waited = run.save();
      }
    }
    // Waiting comes before any flip and is tried once; if its state was seen already, the node
    // goes on to its flips.
    if (top.waitPending) {
      top.waitPending = false;
      run.load(top.waited);
      if (seen.insert(run.key()).second) {
        Node next{top.waited};
        stack.push_back(std::move(next));
        continue;
      }
    }
    // Flips, latest first: kept when the balls then cross, land and live on.
    bool pushed = false;
    while (!pushed && top.nextCandidate > top.saved.frame) {
      int64_t t = top.nextCandidate--;
      const LevelRun::Saved* from = &top.checkpoints.front();
      // Checkpoints are in rising order, so the last match is the nearest one. With checkpoints at
      // 1, 8, 15 and 22, a flip in frame 20 starts from 15, runs four frames and flips in the
      // next.
      for (const LevelRun::Saved& c : top.checkpoints)
        if (c.frame <= t - 1) from = &c;
      run.load(*from);
      while (run.frame() < t - 1) {
        run.step(false);
        ++result.framesRun;
      }
      Status s = run.step(true);
      ++result.framesRun;
      if (s == Status::Finished) {
        succeed(t);
        return result.seconds = elapsed(), result;
      }
      if (s == Status::Dead) continue;
      // Saved before the settling run, so the child starts right after the flip and can flip again
      // while the ball is still crossing.
      LevelRun::Saved child = run.save();
      uint64_t key = run.key();
      if (seen.count(key)) continue;
      // At speed 1 and 30 fps this is 19 + 3 = 22 frames.
      int settle = run.crossingFrames(o.fps) + perSecond / 8;
      bool lives = true;
      for (int i = 0; i < settle && lives; ++i) {
        s = run.step(false);
        ++result.framesRun;
        if (s == Status::Finished) {
          succeed(t);
          return result.seconds = elapsed(), result;
        }
        lives = s == Status::Playing;
      }
      if (!lives) continue;
      seen.insert(key);
      Node next{std::move(child)};
      next.flipped = true;
      stack.push_back(std::move(next));
      pushed = true;
    }
    // With no candidate left the node is dropped, and the one below resumes at its next earlier
    // frame.
    if (!pushed && !stack.empty() && &stack.back() == &top) stack.pop_back();
  }
  if (!result.found && result.why.empty()) result.why = "every flip timing tried dies";
  result.seconds = elapsed();
  return result;
}

std::string replayCommand(const Options& o, const std::string& scriptFile) {
  std::ostringstream cmd;
  cmd << "voltea --headless --room " << levelRoom(o.level) << " --set nivelentra=" << o.level
      << " --set levelxd=" << o.level << " --set fraps=" << o.fps << " --script " << scriptFile;
  return cmd.str();
}

std::string scriptText(const Options& o, const Result& r) {
  std::ostringstream out;
  out << "# " << levelRoom(o.level) << " (level " << o.level << ") at " << o.fps
      << " fps: the ball reaches the finish in frame " << r.finishFrame << ".\n";
  out << "# replay: " << replayCommand(o, "THIS_FILE") << "\n";
  for (int64_t f : r.flips) out << "@" << f << " key space\n";
  out << "@" << r.finishFrame + 2 << " quit\n";
  return out.str();
}

Replay replay(const Options& o, const std::vector<int64_t>& flips, int64_t frameLimit) {
  Replay out;
  LevelRun run(o);
  if (!run.ok()) return out;
  run.quiet();
  size_t next = 0;
  while (run.frame() < frameLimit) {
    // Flips must be in rising order without repeats: next moves on only when a flip's frame is
    // about to run, so an entry already passed would hold back those after it.
    bool flip = next < flips.size() && flips[next] == run.frame() + 1;
    if (flip) ++next;
    Status s = run.step(flip);
    if (s == Status::Finished) {
      out.finished = true;
      out.finishFrame = run.frame();
      return out;
    }
    if (s == Status::Dead) {
      out.died = true;
      out.deathFrame = run.frame();
      return out;
    }
  }
  return out;
}

}  // namespace voltea::solve
