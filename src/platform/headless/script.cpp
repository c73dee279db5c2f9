/*
 * Turns script text into a list of events ordered by frame, then plays that list into the input
 * state and the dialog answer queue, one frame per call. Parsing stops at the first bad line and
 * yields no events, so a script is taken whole or not at all. The player keeps a position that
 * only moves forward, so frames must be asked for in rising order. Short key and button taps span
 * two calls: pressed in one, released at the start of the next.
 */
#include "platform/headless/script.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/engine/checked_cast.h"

namespace voltea {

namespace {
// The whole string must be used up, so "12x" fails although it starts with a number. from_chars
// also refuses a leading plus sign or space.
bool parseNumber(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto r = std::from_chars(b, e, out);
  // Coordinates and frames are finite: "nan" and "inf" are not numbers here.
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// Text of nothing but blanks gives an empty string. The carriage return is in the set so that
// scripts with Windows line ends parse the same way.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}
}  // namespace

std::vector<ScriptEvent> parseScript(const std::string& text, std::optional<ScriptError>& error) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // lineNo is captured by reference, so the error carries the line being read at the time of the
  // call. Events gathered so far are dropped. On success the error is left untouched.
  auto fail = [&](const std::string& why) {
    error = ScriptError{lineNo, why};
    return std::vector<ScriptEvent>{};
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw;
    // A comment runs to the end of the line, except inside the text of "type" and "answer text".
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t[0] != '@') return fail("expected @FRAME at the start of the line");
    // For "@12 press left 40 50 # go" the blank is at index 3, so the frame is "12", the verb
    // "press", and the arguments become "left 40 50" once the comment is cut.
    size_t sp = t.find_first_of(" \t");
    if (sp == std::string::npos) return fail("missing verb");
    ScriptEvent ev;
    ev.line = lineNo;
    double frame = 0;
    // Stays empty both when the text is not a number and when the conversion refuses it, so one
    // check below covers the two cases.
    std::optional<int64_t> whole;
    if (parseNumber(t.substr(1, sp - 1), frame))
      whole = wholeIn<int64_t>(frame, 1, std::numeric_limits<int64_t>::max());
    if (!whole) return fail("frame must be a whole number from 1");
    ev.frame = *whole;
    std::string rest = trim(t.substr(sp));
    size_t vs = rest.find_first_of(" \t");
    std::string verb = rest.substr(0, vs);
    std::string args = vs == std::string::npos ? "" : trim(rest.substr(vs));
    // This must be known before the comment is cut, or a '#' inside typed text would be lost.
    bool textVerb = verb == "type" || (verb == "answer" && args.rfind("text", 0) == 0);
    if (!textVerb) {
      size_t hash = args.find('#');
      if (hash != std::string::npos) args = trim(args.substr(0, hash));
    }
    std::istringstream words(args);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);

    if (verb == "press" || verb == "release") {
      if (w.size() != 3) return fail(verb + " needs left|right X Y");
      if (w[0] == "left") ev.button = MouseButton::Left;
      else if (w[0] == "right") ev.button = MouseButton::Right;
      else return fail("unknown mouse button '" + w[0] + "'");
      if (!parseNumber(w[1], ev.x) || !parseNumber(w[2], ev.y)) return fail("bad coordinates");
      ev.verb = verb == "press" ? ScriptEvent::Verb::Press : ScriptEvent::Verb::Release;
    } else if (verb == "move") {
      if (w.size() != 2 || !parseNumber(w[0], ev.x) || !parseNumber(w[1], ev.y))
        return fail("move needs X Y");
      ev.verb = ScriptEvent::Verb::Move;
    } else if (verb == "keydown" || verb == "keyup" || verb == "key" || verb == "repeat") {
      if (w.size() != 1) return fail(verb + " needs one key name");
      ev.key = keyFromName(w[0]);
      if (ev.key == Key::None) return fail("unknown key '" + w[0] + "'");
      ev.verb = verb == "keydown"  ? ScriptEvent::Verb::KeyDown
                : verb == "keyup"  ? ScriptEvent::Verb::KeyUp
                : verb == "repeat" ? ScriptEvent::Verb::Repeat
                                   : ScriptEvent::Verb::Key;
    } else if (verb == "pad" || verb == "paddown" || verb == "padup") {
      if (w.size() != 1) return fail(verb + " needs one controller button");
      ev.pad = padButtonFromName(w[0]);
      // Count doubles as the "no such button" value, as Key::None does for keys.
      if (ev.pad == PadButton::Count) return fail("unknown controller button '" + w[0] + "'");
      ev.verb = verb == "paddown" ? ScriptEvent::Verb::PadDown
                : verb == "padup" ? ScriptEvent::Verb::PadUp
                                  : ScriptEvent::Verb::Pad;
    } else if (verb == "finger") {
      // A touch is the left button where the finger is.
      if (w.size() != 3 || (w[0] != "down" && w[0] != "move" && w[0] != "up"))
        return fail("finger needs down|move|up X Y");
      if (!parseNumber(w[1], ev.x) || !parseNumber(w[2], ev.y)) return fail("bad coordinates");
      ev.button = MouseButton::Left;
      ev.verb = w[0] == "down"   ? ScriptEvent::Verb::Press
                : w[0] == "up"   ? ScriptEvent::Verb::Release
                                 : ScriptEvent::Verb::Move;
    } else if (verb == "type") {
      if (args.empty()) return fail("type needs text");
      ev.verb = ScriptEvent::Verb::Type;
      ev.text = args;
    } else if (verb == "answer") {
      if (w.empty()) return fail("answer needs yes, no or text TEXT");
      // The word count is checked so that "yes please" is refused rather than read as a plain yes.
      if (w[0] == "yes" && w.size() == 1) ev.verb = ScriptEvent::Verb::AnswerYes;
      else if (w[0] == "no" && w.size() == 1) ev.verb = ScriptEvent::Verb::AnswerNo;
      else if (w[0] == "text") {
        ev.verb = ScriptEvent::Verb::AnswerText;
        // Taken from the arguments and not from the split words, so blanks inside the text
        // survive. A bare "answer text" is accepted and queues an empty string.
        ev.text = trim(args.substr(4));
      } else {
        return fail("answer needs yes, no or text TEXT");
      }
    } else if (verb == "quit") {
      if (!w.empty()) return fail("quit takes no arguments");
      ev.verb = ScriptEvent::Verb::Quit;
    } else {
      return fail("unknown verb '" + verb + "'");
    }
    events.push_back(std::move(ev));
  }
  // Lines may come in any frame order. The sort is stable, so events of the same frame keep the
  // order of the script, which matters for a press followed by a release.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return events;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

bool ScriptPlayer::apply(int64_t frame, InputState& input, std::deque<DialogAnswer>& answers) {
  input.beginFrame();
  // Taps of the previous call end here, before this frame's own events. With "key" at frame 5 and
  // again at frame 6, the key is released and then pressed anew in the second call.
  for (Key k : releaseNext_) input.release(k);
  releaseNext_.clear();
  for (PadButton p : padsUpNext_) input.release(p);
  padsUpNext_.clear();
  while (next_ < events_.size() && events_[next_].frame < frame) ++next_;
  // Events of frames already passed were skipped above without being applied, so starting at a
  // later frame loses them, a quit included.
  for (; next_ < events_.size() && events_[next_].frame == frame; ++next_) {
    const ScriptEvent& e = events_[next_];
    switch (e.verb) {
      case ScriptEvent::Verb::Press:
        input.pointerX = e.x; input.pointerY = e.y;
        input.press(e.button);
        break;
      case ScriptEvent::Verb::Release:
        input.pointerX = e.x; input.pointerY = e.y;
        input.release(e.button);
        break;
      case ScriptEvent::Verb::Move:
        input.pointerX = e.x; input.pointerY = e.y;
        break;
      case ScriptEvent::Verb::KeyDown: input.press(e.key); break;
      case ScriptEvent::Verb::KeyUp: input.release(e.key); break;
      case ScriptEvent::Verb::Repeat: input.repeat(e.key); break;
      case ScriptEvent::Verb::Key:
        input.press(e.key);
        releaseNext_.push_back(e.key);
        break;
      // Several "type" events in one frame join up in script order.
      case ScriptEvent::Verb::Type: input.typed += e.text; break;
      case ScriptEvent::Verb::AnswerYes: answers.push_back({DialogAnswer::Kind::Yes, ""}); break;
      case ScriptEvent::Verb::AnswerNo: answers.push_back({DialogAnswer::Kind::No, ""}); break;
      case ScriptEvent::Verb::AnswerText: answers.push_back({DialogAnswer::Kind::Text, e.text}); break;
      // The loop goes on, so events listed after the quit in the same frame still take effect.
      case ScriptEvent::Verb::Quit: quit_ = true; break;
      case ScriptEvent::Verb::PadDown: input.press(e.pad); break;
      case ScriptEvent::Verb::PadUp: input.release(e.pad); break;
      case ScriptEvent::Verb::Pad:
        input.press(e.pad);
        padsUpNext_.push_back(e.pad);
        break;
    }
  }
  // The quit flag is never cleared, so later calls return false as well.
  return !quit_;
}

}  // namespace voltea
