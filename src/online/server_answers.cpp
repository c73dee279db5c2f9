#include "online/server_answers.h"

#include <nlohmann/json.hpp>

#include "storage/level_file.h"
#include "storage/level_line.h"
#include "storage/transport.h"

namespace voltea {

std::string_view trimAnswer(std::string_view body) {
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r' || body.back() == ' ')) body.remove_suffix(1);
  return body;
}

LoginCheckAnswer readLoginCheck(std::string_view body) {
  LoginCheckAnswer answer;
  if (trimAnswer(body) == "-1") {
    answer.kind = LoginCheckAnswer::Kind::Ended;
    return answer;
  }
  auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object() || !json.contains("userName")) return answer;
  const auto& name = json["userName"];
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
  return isNumber(decodeLine(lines[kFlagLine - 1]));
}

}  // namespace voltea
