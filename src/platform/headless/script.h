#pragma once
// Headless input scripts: one event per line, "@FRAME VERB ARGS", '#' starts a comment.
// "repeat KEY" is the keyboard's repeat of a held key: one more stroke, no new press.
// "pad B", "paddown B", "padup B" are a controller's buttons; "finger down|move|up X Y" a
// touch, which the game takes as the left button at that point.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/input.h"

namespace voltea {

struct ScriptEvent {
  enum class Verb { Press, Release, Move, KeyDown, KeyUp, Key, Repeat, Type, AnswerYes, AnswerNo, AnswerText, Quit,
                    PadDown, PadUp, Pad };
  int64_t frame = 0;
  Verb verb = Verb::Quit;
  int line = 0;
  MouseButton button = MouseButton::Left;
  Key key = Key::None;
  PadButton pad = PadButton::Count;
  double x = 0, y = 0;
  std::string text;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses a whole script; on the first malformed line returns its number and what is wrong.
std::vector<ScriptEvent> parseScript(const std::string& text, std::optional<ScriptError>& error);

// An answer queued for the next modal dialog.
struct DialogAnswer {
  enum class Kind { Yes, No, Text } kind = Kind::Yes;
  std::string text;
};

// Feeds a parsed script to the frames, in order.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events);
  // Builds the input of `frame` on top of the previous frame's; queues dialog answers.
  // Returns false when the script asks to quit at this frame.
  bool apply(int64_t frame, InputState& input, std::deque<DialogAnswer>& answers);
  bool quitRequested() const { return quit_; }

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  std::vector<Key> releaseNext_;
  std::vector<PadButton> padsUpNext_;
  bool quit_ = false;
};

}  // namespace voltea
