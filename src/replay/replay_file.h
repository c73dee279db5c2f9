#pragma once
// A replay: the input of one attempt by frame, with what it was played on. Stored as text:
//
//   voltea-replay 2
//   game 13
//   level 9f2c0a1b3d4e5f60        (replayLevelHash, 16 hex digits)
//   fps 30
//   seed 0
//   icon 1
//   mode normal                   (or practice)
//   finish 812                    (the frame the run reached the finish; 0: it did not)
//   events 2
//   @14 keydown space
//   @15 keyup space
//   end
//
// Event lines are headless script lines (press/release left|right X Y, keydown/keyup KEY),
// frames counted from the level's first frame as 1 and never decreasing. From version 2 on,
// "move X Y" gives where the pointer went while a mouse button was held (the game reads it
// then: a held press that slides onto the pause button pauses); version 1 has no moves.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input.h"

namespace voltea {

inline constexpr int kReplayFormatVersion = 2;
// The first version with pointer moves; a replay without them is still written as version 1.
inline constexpr int kReplayMovesVersion = 2;
// The rules version a replay was recorded under (the version the game reports to the server).
inline constexpr int kReplayGameVersion = 13;

// Caps the reader holds to: anything beyond them is refused before it costs memory or time.
inline constexpr size_t kReplayMaxBytes = 4u << 20;
inline constexpr size_t kReplayMaxEvents = 200000;
inline constexpr int64_t kReplayMaxFrame = 1000000;  // over four hours at 60 fps
inline constexpr double kReplayMaxCoordinate = 100000;

struct ReplayEvent {
  enum class Type : uint8_t { Press, Release, KeyDown, KeyUp, Move };
  int64_t frame = 1;
  Type type = Type::KeyDown;
  Key key = Key::None;                     // KeyDown, KeyUp
  MouseButton button = MouseButton::Left;  // Press, Release
  double x = 0, y = 0;                     // Press, Release, Move: the pointer

  bool operator==(const ReplayEvent&) const = default;
};

struct Replay {
  // The format it was read in; written no older than its events need (version 1 without moves,
  // so that games from before moves read it).
  int version = 1;
  int gameVersion = kReplayGameVersion;
  uint64_t levelHash = 0;
  int fps = 30;
  uint64_t seed = 0;
  int icon = 1;
  bool practice = false;
  int64_t finishFrame = 0;
  std::vector<ReplayEvent> events;

  // The oldest format that holds these events.
  int versionNeeded() const;

  bool operator==(const Replay&) const = default;
};

std::string writeReplay(const Replay& replay);

struct ReplayReadError {
  int line = 0;  // 0: the whole text
  std::string message;
};
// Reads a replay; nothing, with what is wrong, for anything malformed, newer or over a cap.
std::optional<Replay> readReplay(std::string_view text, ReplayReadError* error = nullptr);
// Whether the text starts as a replay of a later format than this game reads.
bool isNewerReplay(std::string_view text);

}  // namespace voltea
