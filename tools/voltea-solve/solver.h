#pragma once
// Finds flip timings that beat a built-in level. It plays the real game headless and searches
// depth first over when to flip: from each state it lets the ball run without input, and where
// the ball would die it backs up through world snapshots to try a flip at each earlier frame,
// latest first, keeping a flip only if the ball then lands and lives on.
#include <cstdint>
#include <string>
#include <vector>

namespace voltea::solve {

struct Options {
  int level = 1;            // built-in level number, 1 to 31
  int fps = 30;             // frame-rate mode, 30 or 60
  double maxSeconds = 120;  // give up after this much wall-clock time
};

struct Result {
  bool found = false;
  std::vector<int64_t> flips;   // frames (from 1) whose input holds a press of space
  int64_t finishFrame = 0;      // frame in which the ball reached the finish
  int64_t framesRun = 0;        // frames the search simulated
  int64_t states = 0;           // search states entered
  int64_t furthest = 0;         // latest frame any state reached
  std::vector<int64_t> furthestFlips;  // and the flips that led there
  double seconds = 0;
  std::string why;              // what went wrong when nothing was found
};

Result solve(const Options& options);

// Frames a clean run of `level` should last at `fps`: 1 / the 30-fps fill increment, twice
// that at 60 fps.
double targetFrames(int level, int fps);

// The headless script that replays `flips` (one "@N key space" a flip), ending a few frames
// after the finish, and the command line that replays it.
std::string scriptText(const Options& options, const Result& result);
std::string replayCommand(const Options& options, const std::string& scriptFile);

// Plays `flips` on a fresh game in the level; true when the ball reaches the finish.
struct Replay {
  bool finished = false;
  int64_t finishFrame = 0;
  bool died = false;
  int64_t deathFrame = 0;
};
Replay replay(const Options& options, const std::vector<int64_t>& flips, int64_t frameLimit);

}  // namespace voltea::solve
