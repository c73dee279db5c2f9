// Any bytes as a headless input script: the parser, then the player feeding the frames the
// events name (and the frame after each, where a "key" is let go).
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "platform/headless/script.h"

using namespace voltea;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<ScriptError> error;
  std::vector<ScriptEvent> events = parseScript(text, error);
  if (error) {
    FUZZ_CHECK(events.empty());
    FUZZ_CHECK(error->line >= 1);
    FUZZ_CHECK(!error->message.empty());
    return 0;
  }
  size_t typed = 0, answers = 0;
  bool quits = false;
  for (size_t i = 0; i < events.size(); ++i) {
    const ScriptEvent& e = events[i];
    FUZZ_CHECK(e.frame >= 1 && e.line >= 1);
    FUZZ_CHECK(i == 0 || events[i - 1].frame <= e.frame);  // in frame order
    FUZZ_CHECK(e.x == e.x && e.y == e.y);                    // never NaN
    if (e.verb == ScriptEvent::Verb::Type) typed += e.text.size();
    if (e.verb == ScriptEvent::Verb::AnswerYes || e.verb == ScriptEvent::Verb::AnswerNo ||
        e.verb == ScriptEvent::Verb::AnswerText)
      ++answers;
    quits |= e.verb == ScriptEvent::Verb::Quit;
  }

  ScriptPlayer player(events);
  InputState input;
  std::deque<DialogAnswer> queued;
  size_t typedSeen = 0;
  bool stopped = false;
  auto frameOf = [&](int64_t frame) {
    bool goOn = player.apply(frame, input, queued);
    typedSeen += input.typed.size();
    stopped |= !goOn;
  };
  int64_t done = 0;  // frames fed so far, in order as the front end does
  for (const ScriptEvent& e : events) {
    if (e.frame > done) frameOf(done = e.frame);
    if (e.frame < INT64_MAX && e.frame + 1 > done) frameOf(done = e.frame + 1);
  }
  FUZZ_CHECK(typedSeen == typed);
  FUZZ_CHECK(queued.size() == answers);
  FUZZ_CHECK(stopped == quits && player.quitRequested() == quits);
  return 0;
}
