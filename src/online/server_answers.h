#pragma once
// What the level server's answers mean, read by plain functions: no world, no files.
#include <set>
#include <string>
#include <string_view>

namespace voltea {

// The login check's answer: the linked user's name, a session the server no longer knows
// ("-1"), or anything else (an answer that cannot be read is no proof the session ended).
struct LoginCheckAnswer {
  enum class Kind { Confirmed, Ended, Unreadable };
  Kind kind = Kind::Unreadable;
  std::string userName;  // Confirmed only
};
LoginCheckAnswer readLoginCheck(std::string_view body);

// Whether a downloaded level body is a level in its transport form: Base64 lines joined by
// ";", at least the header's lines, and a number for its verified flag.
bool isLevelBody(std::string_view body);

// The ids a level list marks verified: after its last "|", "verified=" and ids split by ",".
// Older servers send nothing there, and older games drop that text.
std::set<std::string> verifiedLevelIds(std::string_view body);

// The body without the line break or spaces a server may add at its end.
std::string_view trimAnswer(std::string_view body);

}  // namespace voltea
