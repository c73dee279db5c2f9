/*
 * Turns each frame's input state into replay events and back again. Recording counts the frame,
 * derives its events from the button and key states, and stores them under the caps. Feeding walks
 * the stored list once with a cursor, so frames must be asked for in rising order, on the same
 * input state each time. Both sides depend on event order within a frame.
 */
#include "replay/replay_input.h"

#include <algorithm>
#include <cmath>

namespace voltea {

void ReplayRecorder::restart() {
  events_.clear();
  pointer_ = {};
  frame_ = 0;
  overflowed_ = false;
}

// Size and frame number only grow until restart, so once one event is refused all later ones are
// too: what is kept is an unbroken start of the attempt.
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
  eventsOf(input, frame_, pointer_, frameEvents);
  for (const ReplayEvent& e : frameEvents) add(e);
  // A dropped event leaves the pointer where the kept ones put it.
  if (overflowed_) pointer_ = pointerAfter(events_);
}

FedPointer ReplayRecorder::pointerAfter(const std::vector<ReplayEvent>& events) {
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->type == ReplayEvent::Type::Press || it->type == ReplayEvent::Type::Release || it->type == ReplayEvent::Type::Move)
      return {it->x, it->y};
  return {};
}

void ReplayRecorder::eventsOf(const InputState& input, int64_t frame, FedPointer& pointer, std::vector<ReplayEvent>& out) {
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
  // The clamped values are also the ones compared below: a pointer going from 150000 to 250000
  // reads as 100000 both times and adds no move.
  const double px = coordinate(input.pointerX), py = coordinate(input.pointerY);
  const size_t before = out.size();
  bool held = false;
  for (size_t b = 0; b < input.mouse.size(); ++b) {
    ReplayEvent down{frame, ReplayEvent::Type::Press, Key::None, static_cast<MouseButton>(b), px, py};
    ReplayEvent up = down;
    up.type = ReplayEvent::Type::Release;
    both(input.mouse[b], down, up);
    held = held || input.mouse[b].held;
  }
  // A press or release already carries the position, so that frame needs no move. Pressed at (10,
  // 20), a hold that stays there adds nothing, and sliding to (12, 20) adds one move.
  if (out.size() > before) {
    pointer = {px, py};
  } else if (held && (px != pointer.x || py != pointer.y)) {
    out.push_back(ReplayEvent{frame, ReplayEvent::Type::Move, Key::None, MouseButton::Left, px, py});
    pointer = {px, py};
  }
  for (size_t k = 1; k < input.keys.size(); ++k) {
    if (!input.keys[k].pressed && !input.keys[k].released) continue;  // nearly every key, every frame
    ReplayEvent down{frame, ReplayEvent::Type::KeyDown, static_cast<Key>(k)};
    ReplayEvent up = down;
    up.type = ReplayEvent::Type::KeyUp;
    both(input.keys[k], down, up);
  }
}

void ReplayFeeder::apply(int64_t frame, InputState& input) {
  input.beginFrame();
  while (next_ < events_.size() && events_[next_].frame < frame) ++next_;
  // Stops at the first later event. With events at 14 and 15, frame 16 feeds nothing and the
  // pointer stays where it was.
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
      case ReplayEvent::Type::Move:
        input.pointerX = e.x;
        input.pointerY = e.y;
        break;
      case ReplayEvent::Type::KeyDown: input.press(e.key); break;
      case ReplayEvent::Type::KeyUp: input.release(e.key); break;
    }
  }
}

}  // namespace voltea
