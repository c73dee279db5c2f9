/*
 * Writes a replay as lines of text and reads it back strictly. writeReplay() puts out a header of
 * "NAME VALUE" lines in fixed order, one line per event, then "end"; readReplay() expects exactly
 * that order and stops at the first line that does not fit, reporting its number. eventLine() and
 * parseEvent() are two halves of one format and have to change together. Parsing works on views
 * into the caller's text, so that text has to stay alive until reading is done.
 */
#include "replay/replay_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace voltea {

namespace {

constexpr std::string_view kMagic = "voltea-replay";

// to_chars without a precision gives the shortest text that reads back as the same double,
// whatever the locale, so a coordinate survives writing and reading unchanged.
std::string number(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Fills from the last digit backwards, leaving zeros in front: 0x1f becomes "000000000000001f".
// readReplay() insists on all 16 digits.
std::string hex16(uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = digits[v & 15];
  return s;
}

// Succeeds only if the whole word is a number that fits T, so "12x" and an overflowing value both
// fail. On failure out may already have been changed, so callers have to test the result before
// using it.
template <class T>
bool parseInt(std::string_view s, T& out, int base = 10) {
  if (s.empty() || s.front() == '+') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseCoordinate(std::string_view s, double& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also accepts "inf" and "nan", which must not become positions; the limit applies on
  // both sides of zero.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out) &&
         std::abs(out) <= kReplayMaxCoordinate;
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  // The longest valid line has five words and callers compare the exact count, so stopping at
  // eight still rejects overlong lines without collecting all their words.
  while (i < line.size() && out.size() < 8) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Splits the text into lines as it reads, without copying it.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    // A text that ends in a newline yields no extra empty line after it.
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // For a last line without a newline this lands one past the end of the text, which the test at
    // the top allows for.
    pos_ = end + 1;
    ++number_;
    return true;
  }
  // The number of the line last returned, counted from 1. When next() finds no more lines it stays
  // put, so an error about a missing line names the last one there was.
  int number() const { return number_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int number_ = 0;
};

// Gives lines such as "@12 press left 100 50.5". Keys and moves return at once; press and release
// go on to share the button and position at the end.
std::string eventLine(const ReplayEvent& e) {
  std::string s = "@" + std::to_string(e.frame) + " ";
  switch (e.type) {
    case ReplayEvent::Type::KeyDown: return s + "keydown " + std::string(keyName(e.key));
    case ReplayEvent::Type::KeyUp: return s + "keyup " + std::string(keyName(e.key));
    case ReplayEvent::Type::Move: return s + "move " + number(e.x) + " " + number(e.y);
    case ReplayEvent::Type::Press: s += "press "; break;
    case ReplayEvent::Type::Release: s += "release "; break;
  }
  s += e.button == MouseButton::Right ? "right " : "left ";
  return s + number(e.x) + " " + number(e.y);
}

// Returns the event, or nothing with the reason in why. The caller passes the frame of the event
// before, so that order is checked as the lines come in.
std::optional<ReplayEvent> parseEvent(std::string_view line, int64_t previousFrame, int version, std::string& why) {
  auto w = words(line);
  ReplayEvent e;
  if (w.size() < 2 || w[0].size() < 2 || w[0][0] != '@' || !parseInt(w[0].substr(1), e.frame)) {
    why = "expected '@FRAME EVENT'";
    return std::nullopt;
  }
  if (e.frame < 1 || e.frame > kReplayMaxFrame) {
    why = "frame out of range (1 to " + std::to_string(kReplayMaxFrame) + ")";
    return std::nullopt;
  }
  // Equal frames are fine, since several events can fall in one frame; their order in the file is
  // kept.
  if (e.frame < previousFrame) {
    why = "frames go backwards";
    return std::nullopt;
  }
  if (w[1] == "keydown" || w[1] == "keyup") {
    e.type = w[1] == "keydown" ? ReplayEvent::Type::KeyDown : ReplayEvent::Type::KeyUp;
    // Key::None doubles as the sign of failure, so a wrong number of words is refused by the same
    // test as a bad key name.
    e.key = w.size() == 3 ? keyFromName(w[2]) : Key::None;
    if (e.key == Key::None) {
      why = "expected a key name";
      return std::nullopt;
    }
    return e;
  }
  if (w[1] == "press" || w[1] == "release") {
    e.type = w[1] == "press" ? ReplayEvent::Type::Press : ReplayEvent::Type::Release;
    if (w.size() != 5 || (w[2] != "left" && w[2] != "right") || !parseCoordinate(w[3], e.x) ||
        !parseCoordinate(w[4], e.y)) {
      why = "expected 'left|right X Y'";
      return std::nullopt;
    }
    e.button = w[2] == "right" ? MouseButton::Right : MouseButton::Left;
    return e;
  }
  // In a file that declares an older version, a move is not part of the format and ends as an
  // unknown event.
  if (w[1] == "move" && version >= kReplayMovesVersion) {
    e.type = ReplayEvent::Type::Move;
    if (w.size() != 4 || !parseCoordinate(w[2], e.x) || !parseCoordinate(w[3], e.y)) {
      why = "expected 'move X Y'";
      return std::nullopt;
    }
    return e;
  }
  why = "unknown event";
  return std::nullopt;
}

}  // namespace

// The lowest format version that can hold these events; a single move is enough to raise it.
int Replay::versionNeeded() const {
  for (const ReplayEvent& e : events)
    if (e.type == ReplayEvent::Type::Move) return kReplayMovesVersion;
  return 1;
}

std::string writeReplay(const Replay& r) {
  std::string out;
  // Only an estimate to save regrowing the string; longer lines still fit.
  out.reserve(160 + r.events.size() * 20);
  // Never older than the events need: an older reader would take moves for garbage.
  out += std::string(kMagic) + " " + std::to_string(std::max(r.version, r.versionNeeded())) + "\n";
  out += "game " + std::to_string(r.gameVersion) + "\n";
  out += "level " + hex16(r.levelHash) + "\n";
  out += "fps " + std::to_string(r.fps) + "\n";
  out += "seed " + std::to_string(r.seed) + "\n";
  out += "icon " + std::to_string(r.icon) + "\n";
  out += std::string("mode ") + (r.practice ? "practice" : "normal") + "\n";
  out += "finish " + std::to_string(r.finishFrame) + "\n";
  out += "events " + std::to_string(r.events.size()) + "\n";
  for (const ReplayEvent& e : r.events) out += eventLine(e) + "\n";
  out += "end\n";
  return out;
}

// Looks at the first line only, as nothing is known about the layout of later formats. Text that
// does not start like a replay gives false, so damaged files are not taken for newer ones.
bool isNewerReplay(std::string_view text) {
  std::string_view line;
  Lines lines(text);
  if (!lines.next(line)) return false;
  auto w = words(line);
  int version = 0;
  return w.size() == 2 && w[0] == kMagic && parseInt(w[1], version) && version > kReplayFormatVersion;
}

std::optional<Replay> readReplay(std::string_view text, ReplayReadError* error) {
  Lines lines(text);
  auto fail = [&](std::string message, bool atLine = true) -> std::optional<Replay> {
    if (error) *error = {atLine ? lines.number() : 0, std::move(message)};
    return std::nullopt;
  };
  if (text.size() > kReplayMaxBytes) return fail("replay larger than " + std::to_string(kReplayMaxBytes) + " bytes", false);
  Replay r;
  std::string_view line;
  // The header: each line "NAME VALUE", in this order.
  auto header = [&](std::string_view name, std::string_view& value) {
    if (!lines.next(line)) return false;
    // A missing value, an extra word or a header line out of order all fail here. The value is a
    // view into the text, not a copy.
    auto w = words(line);
    if (w.size() != 2 || w[0] != name) return false;
    value = w[1];
    return true;
  };
  std::string_view v;
  if (!header(kMagic, v)) return fail("not a replay");
  if (!parseInt(v, r.version) || r.version < 1) return fail("bad format version");
  // This has to come before the other fields are read, so that a newer file gets this message and
  // not a complaint about some line.
  if (r.version > kReplayFormatVersion) return fail("replay from a newer version of the game");
  if (!header("game", v) || !parseInt(v, r.gameVersion)) return fail("expected 'game VERSION'");
  if (!header("level", v) || v.size() != 16 || !parseInt(v, r.levelHash, 16)) return fail("expected 'level HASH' (16 hex digits)");
  if (!header("fps", v) || !parseInt(v, r.fps) || (r.fps != 30 && r.fps != 60)) return fail("expected 'fps 30' or 'fps 60'");
  if (!header("seed", v) || !parseInt(v, r.seed)) return fail("expected 'seed N'");
  if (!header("icon", v) || !parseInt(v, r.icon) || r.icon < 1 || r.icon > 15) return fail("expected 'icon 1..15'");
  if (!header("mode", v) || (v != "normal" && v != "practice")) return fail("expected 'mode normal|practice'");
  r.practice = v == "practice";
  if (!header("finish", v) || !parseInt(v, r.finishFrame) || r.finishFrame < 0 || r.finishFrame > kReplayMaxFrame)
    return fail("expected 'finish FRAME'");
  size_t count = 0;
  if (!header("events", v) || !parseInt(v, count)) return fail("expected 'events COUNT'");
  // Checked before reserve(), which would otherwise set aside memory for whatever count the file
  // claims.
  if (count > kReplayMaxEvents) return fail("more than " + std::to_string(kReplayMaxEvents) + " events");
  r.events.reserve(count);
  // The lowest frame an event may have, so the first event always passes the order test.
  int64_t frame = 1;
  for (size_t i = 0; i < count; ++i) {
    // With a count of 5 and a text that stops after three events, i is 3 and the message says 2
    // events are missing.
    if (!lines.next(line)) return fail("replay cut short: " + std::to_string(count - i) + " events missing");
    std::string why;
    auto e = parseEvent(line, frame, r.version, why);
    if (!e) return fail(why);
    frame = e->frame;
    r.events.push_back(*e);
  }
  if (!lines.next(line) || line != "end") return fail("expected 'end'");
  // Empty lines after "end" are accepted, and anything else is refused.
  while (lines.next(line))
    if (!line.empty()) return fail("text after 'end'");
  return r;
}

}  // namespace voltea
