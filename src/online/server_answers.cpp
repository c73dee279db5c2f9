/*
 * Reads answer bodies as plain text and turns them into a login state, a yes or no for a level, or
 * a set of ids. Input of another shape gives Unreadable, false or an empty set instead of an
 * error.
 */
#include "online/server_answers.h"

#include <nlohmann/json.hpp>

#include "storage/level_file.h"
#include "storage/level_names.h"
#include "storage/level_line.h"
#include "storage/transport.h"

namespace voltea {

// The result is a view into the caller's body and lives no longer than it.
std::string_view trimAnswer(std::string_view body) {
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r' || body.back() == ' ')) body.remove_suffix(1);
  return body;
}

LoginCheckAnswer readLoginCheck(std::string_view body) {
  LoginCheckAnswer answer;
  // "-1" is also valid JSON, a number, so it must be caught before the parse, which would leave it
  // Unreadable.
  if (trimAnswer(body) == "-1") {
    answer.kind = LoginCheckAnswer::Kind::Ended;
    return answer;
  }
  // With exceptions off, malformed text gives a discarded value, which is not an object.
  auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object() || !json.contains("userName")) return answer;
  const auto& name = json["userName"];
  // A name sent as the number 42 becomes "42".
  answer.userName = name.is_string() ? name.get<std::string>() : name.dump();
  answer.kind = LoginCheckAnswer::Kind::Confirmed;
  return answer;
}

bool isLevelBody(std::string_view body) {
  std::string text = levelTextFromTransport(body);
  std::vector<std::string_view> lines = splitLines(text);
  if (lines.size() < static_cast<size_t>(kFirstRecordLine - 1)) return false;
  for (std::string_view line : lines)
    if (!isEncodedLine(line)) return false;
  // Line constants count from 1, indexes from 0.
  return isNumber(decodeLine(lines[kFlagLine - 1]));
}

}  // namespace voltea

namespace voltea {

std::set<std::string> verifiedLevelIds(std::string_view body) {
  constexpr std::string_view kTrailer = "verified=";
  std::set<std::string> ids;
  auto lines = splitLines(body);
  if (lines.empty()) return ids;
  std::string_view first = lines.front();
  // "x|y|verified=12,15" leaves "verified=12,15" after the last bar, then the ids 12 and 15.
  size_t bar = first.rfind('|');
  if (bar == std::string_view::npos) return ids;
  std::string_view rest = first.substr(bar + 1);
  if (rest.substr(0, kTrailer.size()) != kTrailer) return ids;
  rest.remove_prefix(kTrailer.size());
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string_view id = rest.substr(0, comma);
    if (isServerLevelId(id)) ids.emplace(id);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return ids;
}

}  // namespace voltea
