#pragma once
// The debug overlay F3 shows over the game: how long frames take, the 99th percentile of the
// last few seconds, and how many instances the room holds.
#include <string>

#include "platform/engine/frame_times.h"
#include "platform/engine/world.h"
#include "platform/services/renderer.h"

namespace voltea {

class DebugOverlay {
 public:
  void toggle() { shown_ = !shown_; }
  bool shown() const { return shown_; }
  // A frame's work ran from `start` to `end` (seconds of one clock); the time between two
  // frames' starts is the frame time the player sees.
  void frameDone(double start, double end);
  // The overlay's lines, as drawn.
  std::string text(World& world) const;
  void draw(World& world, Renderer& r) const;

  const FrameTimes& frames() const { return frames_; }
  const FrameTimes& work() const { return work_; }

 private:
  bool shown_ = false;
  double lastStart_ = -1;
  FrameTimes frames_{300}, work_{300};  // about five seconds at 60 frames a second
};

}  // namespace voltea
