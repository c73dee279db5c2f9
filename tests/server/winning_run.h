#pragma once
// A user level and a real winning run of it, found by playing the game: the ball is flipped
// whenever it nears the edge it falls towards, and the clicks become the replay's events.
#include <string>

#include "replay/replay_file.h"

namespace voltea::server::testing {

struct WinningRun {
  std::string plain;      // the level file's plain text
  std::string transport;  // as uploaded
  Replay replay;          // finishes the level at replay.finishFrame
};

// An empty level `width` pixels wide, played at `fps`.
WinningRun winningRun(double width, int fps = 30);

// The replay file as the upload's field carries it.
std::string replayField(const Replay& replay);

}  // namespace voltea::server::testing
