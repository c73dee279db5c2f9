#pragma once
// Between a replay's events and the frames: the recorder turns each frame's input into
// events, the feeder turns events back into each frame's input.
#include <cstdint>
#include <vector>

#include "platform/engine/input.h"
#include "replay/replay_file.h"

namespace voltea {

// Where a replay played back leaves the pointer: at its last mouse event's (0, 0 before one).
struct FedPointer {
  double x = 0, y = 0;
};

// Records the input of an attempt, one call a frame from the level's first frame on.
class ReplayRecorder {
 public:
  // Starts over: the next frame recorded is frame 1.
  void restart();
  // The input frame `frame() + 1` sees; events past the caps are dropped (and counted).
  void record(const InputState& input);
  int64_t frame() const { return frame_; }
  const std::vector<ReplayEvent>& events() const { return events_; }
  bool overflowed() const { return overflowed_; }
  // The events that make up one frame's input, in the order that rebuilds it. The pointer is
  // given whenever a button goes down or up, and while one is held each time it moves (moves
  // with nothing held reach no one during play and would only swell the file); `pointer` is
  // where the events so far left it, and is moved on.
  static void eventsOf(const InputState& input, int64_t frame, FedPointer& pointer, std::vector<ReplayEvent>& out);
  // Where `events` leave the pointer.
  static FedPointer pointerAfter(const std::vector<ReplayEvent>& events);

 private:
  void add(ReplayEvent e);
  std::vector<ReplayEvent> events_;
  FedPointer pointer_;
  int64_t frame_ = 0;
  bool overflowed_ = false;
};

// Feeds a replay's events back, frame by frame.
class ReplayFeeder {
 public:
  explicit ReplayFeeder(const std::vector<ReplayEvent>& events) : events_(events) {}
  // Builds the input of `frame` (from 1, in order) on top of the previous frame's.
  void apply(int64_t frame, InputState& input);
  // Whether every event has been fed.
  bool done() const { return next_ >= events_.size(); }
  // The frame of the last event (0 for none).
  int64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

 private:
  const std::vector<ReplayEvent>& events_;
  size_t next_ = 0;
};

}  // namespace voltea
