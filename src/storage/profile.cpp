/*
 * Turns a PlayerProfile into checksummed text and back, in memory. Encoding appends one record
 * after another and then hashes all the bytes so far. Parsing works from the outside in: the
 * frame, the version and the checksum are settled before a single record is read, and the records
 * fill a local profile that is handed out only if all of them pass. The small readers and writers
 * come in pairs that must stay in step, such as appendProgress with progress and appendEscaped
 * with unescape, because a field written in a form its reader refuses makes the whole file
 * Damaged.
 */
#include "storage/profile.h"

#include <sodium.h>

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/services/files.h"

// The file, one record per line, each line ended by LF:
//   VOLTEA-PROFILE <version>
//   player <1..15>
//   nlvl <31 flags, 0 or 1>
//   setting <name> <value>            (fraps, low, full, music_volume, effects_volume, mute, ...)
//   level <1..31> <attempts> <best normal> <best practice> <completed>
//   user <hash> <attempts> <best normal> <best practice> <completed> <file, %-escaped>
//   checksum <BLAKE2b-128 of every byte before this line, hex>
// Unknown records of the same version are skipped, so a later build may add some.

namespace voltea {
namespace {

constexpr std::string_view kMagic = "VOLTEA-PROFILE ";
constexpr std::string_view kChecksumTag = "checksum ";
// Also fixes the length of the level hash in "user" records (32 hex digits), so another value here
// would make the existing files fail their checks.
constexpr size_t kDigestBytes = 16;
constexpr double kMaxAttempts = 9007199254740992.0;  // 2^53: every count below is exact

// Each byte becomes two lowercase digits, high half first: 0xA7 gives "a7". isHash accepts
// lowercase only, so the case matters.
std::string hexDigest(std::string_view bytes) {
  unsigned char digest[kDigestBytes];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size(), nullptr, 0);
  static const char digits[] = "0123456789abcdef";
  std::string hex(2 * kDigestBytes, '0');
  for (size_t i = 0; i < kDigestBytes; ++i) {
    hex[2 * i] = digits[digest[i] >> 4];
    hex[2 * i + 1] = digits[digest[i] & 15];
  }
  return hex;
}

// to_chars writes the shortest text that reads back as the same double, whatever the locale, and
// gives whole values no decimal point: 30.0 becomes "30", the very text readSetting compares with.
void appendNumber(std::string& out, double value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

void appendInteger(std::string& out, int64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

// Starts with its own space, so the caller must not leave one behind the previous field. The order
// of the four fields is the one progress() expects.
void appendProgress(std::string& out, const LevelProgress& p) {
  out += ' ';
  appendInteger(out, p.attempts);
  out += ' ';
  appendNumber(out, p.bestNormal);
  out += ' ';
  appendNumber(out, p.bestPractice);
  out += p.completed ? " 1" : " 0";
}

// Space separates words, LF ends records and '%' starts an escape, so none of them may stand bare
// in a field. Bytes from 0x80 up count as plain, which leaves UTF-8 names readable.
bool plainByte(unsigned char c) { return c > 0x20 && c != 0x7F && c != '%'; }

void appendEscaped(std::string& out, std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (plainByte(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strict inverse of appendEscaped: a bare byte that should have been escaped is refused, as is a
// '%' without two hex digits. "a%20b" gives "a b".
std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      if (!plainByte(static_cast<unsigned char>(text[i]))) return std::nullopt;
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Space-separated words of one line.
std::vector<std::string_view> words(std::string_view line) {
  // Nothing is merged or dropped: "a  b" gives "a", "" and "b", so a doubled space changes the
  // word count and fails the size checks. An empty line still gives one empty word, which is why
  // the parser may read w[0] unasked. The words are views into the line and live no longer than
  // its bytes.
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= line.size()) {
    size_t space = line.find(' ', start);
    if (space == std::string_view::npos) space = line.size();
    out.push_back(line.substr(start, space - start));
    start = space + 1;
  }
  return out;
}

std::optional<double> number(std::string_view text) {
  double value = 0;
  if (text.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "0.5x" is refused. from_chars also accepts "inf" and
  // "nan", hence the isfinite test.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> integer(std::string_view text, int64_t low, int64_t high) {
  int64_t value = 0;
  if (text.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<double> fraction(std::string_view text) {
  std::optional<double> v = number(text);
  if (!v || *v < 0 || *v > 1) return std::nullopt;
  return v;
}

// Returns a double because the flags in the profile are stored as doubles.
std::optional<double> flag(std::string_view text) {
  if (text == "0") return 0.0;
  if (text == "1") return 1.0;
  return std::nullopt;
}

// attempts, best normal, best practice, completed.
std::optional<LevelProgress> progress(const std::vector<std::string_view>& w, size_t at) {
  // `at` is the index of the attempts word. For "level 3 12 0.5 1 0" it is 2, so the record reads
  // 12 attempts, best normal 0.5, best practice 1, not completed.
  if (w.size() < at + 4) return std::nullopt;
  auto attempts = integer(w[at], 0, static_cast<int64_t>(kMaxAttempts));
  auto normal = fraction(w[at + 1]);
  auto practice = fraction(w[at + 2]);
  auto completed = flag(w[at + 3]);
  if (!attempts || !normal || !practice || !completed) return std::nullopt;
  return LevelProgress{*attempts, *normal, *practice, *completed == 1};
}

// Uppercase is refused so that a hash has a single spelling; two spellings would make two keys for
// the same level.
bool isHash(std::string_view text) {
  if (text.size() != 2 * kDigestBytes) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Unknown settings are written back without escaping, so this check is what keeps a name or value
// from breaking the line it is later written on.
bool isToken(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (unsigned char c : text)
    if (!plainByte(c)) return false;
  return true;
}

// The profile inside stays at its start-up values, so nothing read before the fault leaks out.
ProfileRead damaged(std::string problem) {
  ProfileRead r;
  r.status = ProfileStatus::Damaged;
  r.problem = std::move(problem);
  return r;
}

// One "setting" record into the settings; false when its value is out of range.
bool readSetting(ProfileSettings& s, std::string_view name, std::string_view value) {
  // Both setters leave the field alone when the value is refused.
  auto set01 = [&](double& field) {
    auto v = flag(value);
    if (v) field = *v;
    return v.has_value();
  };
  auto setFraction = [&](double& field) {
    auto v = fraction(value);
    if (v) field = *v;
    return v.has_value();
  };
  if (name == "fraps") {
    if (value == "30") s.fraps = 30;
    else if (value == "60") s.fraps = 60;
    else return false;
    return true;
  }
  if (name == "low") return set01(s.low);
  if (name == "full") return set01(s.full);
  if (name == "mute") return set01(s.muted);
  if (name == "ghost") return set01(s.ghost);
  if (name == "music_volume") return setFraction(s.musicVolume);
  if (name == "effects_volume") return setFraction(s.effectsVolume);
  if (!isToken(name) || !isToken(value)) return false;
  // A name this build does not know is carried along, and encodeProfile writes it out again. If a
  // name comes twice, the last value wins.
  s.others[std::string(name)] = std::string(value);
  return true;
}

}  // namespace

// Values must already lie in the ranges parseProfile accepts, since nothing is checked here. The
// maps are walked in key order, so the same profile gives the same bytes each time, and comparing
// them with the bytes last written shows whether anything changed.
std::string encodeProfile(const PlayerProfile& p) {
  std::string out;
  out.reserve(256 + 48 * p.builtIn.size() + 96 * p.user.size());
  out += kMagic;
  appendInteger(out, kProfileVersion);
  // Each record begins with the LF that ends the one before it; the last one gets its LF just
  // before the hash is taken.
  out += "\nplayer ";
  appendNumber(out, p.player);
  out += "\nnlvl";
  // Cell 0 is unused and not written. Any value other than exactly 1 is stored as 0.
  for (int k = 1; k <= kProfileLevels; ++k) out += p.nlvl[static_cast<size_t>(k)] == 1 ? " 1" : " 0";
  auto setting = [&](std::string_view name, double value) {
    out += "\nsetting ";
    out += name;
    out += ' ';
    appendNumber(out, value);
  };
  setting("fraps", p.settings.fraps);
  setting("low", p.settings.low);
  setting("full", p.settings.full);
  setting("music_volume", p.settings.musicVolume);
  setting("effects_volume", p.settings.effectsVolume);
  setting("mute", p.settings.muted);
  setting("ghost", p.settings.ghost);
  for (const auto& [name, value] : p.settings.others) {
    out += "\nsetting ";
    out += name;
    out += ' ';
    out += value;
  }
  for (const auto& [level, record] : p.builtIn) {
    out += "\nlevel ";
    appendInteger(out, level);
    appendProgress(out, record);
  }
  for (const auto& [key, record] : p.user) {
    out += "\nuser ";
    out += key.hash;
    appendProgress(out, record);
    out += ' ';
    appendEscaped(out, key.file);
  }
  out += '\n';
  // The sum must be taken after the final LF and before the checksum tag, because parseProfile
  // hashes the bytes up to and including that LF.
  std::string sum = hexDigest(out);
  out += kChecksumTag;
  out += sum;
  out += '\n';
  return out;
}

ProfileRead parseProfile(std::string_view bytes) {
  if (bytes.substr(0, kMagic.size()) != kMagic) return damaged("not a profile");
  if (bytes.empty() || bytes.back() != '\n') return damaged("cut short");
  // The last line is the checksum of everything before it.
  size_t lastStart = bytes.rfind('\n', bytes.size() - 2);
  if (lastStart == std::string_view::npos) return damaged("no checksum");
  std::string_view body = bytes.substr(0, lastStart + 1);
  std::string_view last = bytes.substr(lastStart + 1, bytes.size() - lastStart - 2);
  // The search cannot fail: body ends with an LF and the magic holds none. In "VOLTEA-PROFILE 1"
  // the LF follows at 16 and the magic is 15 long, which leaves one character of version.
  size_t headerEnd = body.find('\n');
  std::optional<int64_t> version = integer(body.substr(kMagic.size(), headerEnd - kMagic.size()), 1, INT64_MAX);
  if (!version) return damaged("bad version");
  // The tag is compared first, so the second substr runs only on a line long enough for it.
  if (last.substr(0, kChecksumTag.size()) != kChecksumTag ||
      last.substr(kChecksumTag.size()) != hexDigest(body)) {
    // A later version may sum differently; one that says it is later is kept as such.
    if (*version > kProfileVersion) {
      ProfileRead r;
      r.status = ProfileStatus::Newer;
      r.problem = "written by a later version";
      return r;
    }
    return damaged("checksum mismatch");
  }
  // Even with a matching checksum a later version is not read, as its records may mean something
  // else.
  if (*version > kProfileVersion) {
    ProfileRead r;
    r.status = ProfileStatus::Newer;
    r.problem = "written by a later version";
    return r;
  }

  PlayerProfile p;
  bool sawPlayer = false, sawFlags = false;
  std::string_view rest = body.substr(headerEnd + 1);
  while (!rest.empty()) {
    // Always found, since body ends with an LF. With npos, end + 1 would wrap to 0 and the loop
    // would never advance.
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    std::vector<std::string_view> w = words(line);
    std::string_view tag = w[0];
    if (tag == "player") {
      auto slot = w.size() == 2 ? integer(w[1], 1, 15) : std::nullopt;
      if (!slot) return damaged("bad icon");
      p.player = static_cast<double>(*slot);
      sawPlayer = true;
    } else if (tag == "nlvl") {
      // The tag takes word 0, so word k is the flag of level k and a full line has 32 words.
      if (w.size() != kProfileLevels + 1) return damaged("bad completion flags");
      for (int k = 1; k <= kProfileLevels; ++k) {
        auto f = flag(w[static_cast<size_t>(k)]);
        if (!f) return damaged("bad completion flag");
        p.nlvl[static_cast<size_t>(k)] = *f;
      }
      sawFlags = true;
    } else if (tag == "setting") {
      if (w.size() != 3 || !readSetting(p.settings, w[1], w[2])) return damaged("bad setting");
    } else if (tag == "level") {
      auto level = w.size() == 6 ? integer(w[1], 1, kProfileLevels) : std::nullopt;
      auto record = level ? progress(w, 2) : std::nullopt;
      if (!record) return damaged("bad level record");
      if (!p.builtIn.emplace(static_cast<int>(*level), *record).second) return damaged("level twice");
    } else if (tag == "user") {
      // Seven words: the tag, the hash, four progress fields and the file. Each step runs only if
      // the one before it succeeded.
      auto record = w.size() == 7 && isHash(w[1]) ? progress(w, 2) : std::nullopt;
      auto file = record ? unescape(w[6]) : std::nullopt;
      // The name is checked after unescaping, because the decoded form is what becomes the key.
      if (!file || !Files::validName(*file)) return damaged("bad user level record");
      if (!p.user.emplace(UserLevelKey{*file, std::string(w[1])}, *record).second)
        return damaged("user level twice");
    } else if (tag.empty()) {
      return damaged("empty line");
    }
    // Any other record is one of a later build of this version: skipped.
  }
  // Only these two records are required; a missing setting keeps its default, and a level without
  // a record is simply absent from its map.
  if (!sawPlayer || !sawFlags) return damaged("missing records");
  ProfileRead r;
  r.status = ProfileStatus::Ok;
  r.profile = std::move(p);
  return r;
}

std::string profileChecksum(std::string_view body) { return hexDigest(body); }

std::string levelContentHash(std::string_view plainLevel) {
  // "1\nabc\n" hashes "abc\n". A text without a line break hashes as empty content, so all such
  // texts share one hash.
  size_t firstBreak = plainLevel.find('\n');
  std::string_view content = firstBreak == std::string_view::npos ? std::string_view{} : plainLevel.substr(firstBreak + 1);
  return hexDigest(content);
}

std::string asideName(const Files& files, ProfileStatus status) {
  std::string kind = status == ProfileStatus::Newer ? "newer" : "damaged";
  // The cap ends the search: number 1000 is returned even if that name is taken.
  for (int n = 1;; ++n) {
    std::string name = "player_profile-" + kind + "-" + std::to_string(n) + ".dat";
    if (!files.exists(name) || n >= 1000) return name;
  }
}

}  // namespace voltea
