#include "replay/replay_input.h"

#include <algorithm>
#include <cmath>

namespace voltea {

void ReplayRecorder::restart() {
  events_.clear();
  frame_ = 0;
  overflowed_ = false;
}

void ReplayRecorder::add(ReplayEvent e) {
  if (events_.size() >= kReplayMaxEvents || e.frame > kReplayMaxFrame) {
    overflowed_ = true;
    return;
  }
  events_.push_back(e);
}

void ReplayRecorder::record(const InputState& input) {
  ++frame_;
  std::vector<ReplayEvent> frameEvents;
  eventsOf(input, frame_, frameEvents);
  for (const ReplayEvent& e : frameEvents) add(e);
}

void ReplayRecorder::eventsOf(const InputState& input, int64_t frame, std::vector<ReplayEvent>& out) {
  // A press and a release in one frame: held afterwards means the release came first.
  auto both = [&](const ButtonState& s, ReplayEvent down, ReplayEvent up) {
    if (s.pressed && s.released) {
      out.push_back(s.held ? up : down);
      out.push_back(s.held ? down : up);
    } else if (s.pressed) {
      out.push_back(down);
    } else if (s.released) {
      out.push_back(up);
    }
  };
  // Kept within what the reader takes back.
  auto coordinate = [](double v) { return std::isfinite(v) ? std::clamp(v, -kReplayMaxCoordinate, kReplayMaxCoordinate) : 0.0; };
  for (size_t b = 0; b < input.mouse.size(); ++b) {
    ReplayEvent down{frame, ReplayEvent::Type::Press, Key::None, static_cast<MouseButton>(b),
                     coordinate(input.pointerX), coordinate(input.pointerY)};
    ReplayEvent up = down;
    up.type = ReplayEvent::Type::Release;
    both(input.mouse[b], down, up);
  }
  for (size_t k = 1; k < input.keys.size(); ++k) {
    ReplayEvent down{frame, ReplayEvent::Type::KeyDown, static_cast<Key>(k)};
    ReplayEvent up = down;
    up.type = ReplayEvent::Type::KeyUp;
    both(input.keys[k], down, up);
  }
}

void ReplayFeeder::apply(int64_t frame, InputState& input) {
  input.beginFrame();
  while (next_ < events_.size() && events_[next_].frame < frame) ++next_;
  for (; next_ < events_.size() && events_[next_].frame == frame; ++next_) {
    const ReplayEvent& e = events_[next_];
    switch (e.type) {
      case ReplayEvent::Type::Press:
      case ReplayEvent::Type::Release:
        input.pointerX = e.x;
        input.pointerY = e.y;
        if (e.type == ReplayEvent::Type::Press) input.press(e.button);
        else input.release(e.button);
        break;
      case ReplayEvent::Type::KeyDown: input.press(e.key); break;
      case ReplayEvent::Type::KeyUp: input.release(e.key); break;
    }
  }
}

}  // namespace voltea
