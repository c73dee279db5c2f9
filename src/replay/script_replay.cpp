/*
 * Converts in a single pass that copies each script event into one replay event, or two for a key
 * tap, then orders the result and checks its size. The first event that cannot be converted
 * abandons everything gathered so far, fills `error` and returns nothing; on success `error` is
 * left as it was.
 */
#include "replay/script_replay.h"

#include <algorithm>

namespace voltea {

std::optional<std::vector<ReplayEvent>> replayEventsOfScript(const std::vector<ScriptEvent>& script,
                                                             std::string& error) {
  std::vector<ReplayEvent> out;
  for (const ScriptEvent& e : script) {
    // Whatever follows a quit is dropped unchecked, even a bad frame number.
    if (e.verb == ScriptEvent::Verb::Quit) break;
    // The upper bound is exclusive because a tap adds one frame: at kReplayMaxFrame - 1 its key up
    // still lands on kReplayMaxFrame.
    if (e.frame < 1 || e.frame >= kReplayMaxFrame) {
      error = "line " + std::to_string(e.line) + ": frame out of range";
      return std::nullopt;
    }
    ReplayEvent r;
    r.frame = e.frame;
    switch (e.verb) {
      case ScriptEvent::Verb::Press:
      case ScriptEvent::Verb::Release:
        r.type = e.verb == ScriptEvent::Verb::Press ? ReplayEvent::Type::Press : ReplayEvent::Type::Release;
        r.button = e.button;
        r.x = e.x;
        r.y = e.y;
        out.push_back(r);
        break;
      case ScriptEvent::Verb::Move:
        r.type = ReplayEvent::Type::Move;
        r.x = e.x;
        r.y = e.y;
        out.push_back(r);
        break;
      case ScriptEvent::Verb::KeyDown:
      case ScriptEvent::Verb::KeyUp:
      case ScriptEvent::Verb::Key:
        r.type = e.verb == ScriptEvent::Verb::KeyUp ? ReplayEvent::Type::KeyUp : ReplayEvent::Type::KeyDown;
        r.key = e.key;
        out.push_back(r);
        if (e.verb == ScriptEvent::Verb::Key) {
          r.type = ReplayEvent::Type::KeyUp;
          // `r` still holds the key, so a tap in frame 10 gives a key down at 10 and a key up at
          // 11.
          ++r.frame;
          out.push_back(r);
        }
        break;
      default:
        error = "line " + std::to_string(e.line) + ": no replay event";
        return std::nullopt;
    }
  }
  // A tap's key up lands in the next frame, maybe after that frame's own events.
  std::stable_sort(out.begin(), out.end(), [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
  // Counted after conversion, so a tap uses two of the allowed events.
  if (out.size() > kReplayMaxEvents) {
    error = "more than " + std::to_string(kReplayMaxEvents) + " events";
    return std::nullopt;
  }
  return out;
}

}  // namespace voltea
