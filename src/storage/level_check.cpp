#include "storage/level_check.h"

#include <cmath>
#include <vector>

#include "storage/level_file.h"
#include "storage/level_ids.h"
#include "storage/level_line.h"

namespace voltea {
namespace {

const char* const kRecordFields[] = {"x", "y", "horizontal scale", "vertical scale", "angle"};

bool isWhole(double value) { return std::floor(value) == value; }

}  // namespace

std::optional<LevelProblem> checkLevelText(std::string_view plain) {
  if (!plain.empty() && plain.back() != '\n')
    return LevelProblem{static_cast<int>(splitLines(plain).size()), "last line has no line break"};
  std::vector<std::string_view> lines = splitLines(plain);
  std::vector<std::string> values;
  values.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!isEncodedLine(lines[i]))
      return LevelProblem{static_cast<int>(i + 1), "not Base64"};
    values.push_back(decodeLine(lines[i]));
  }
  auto missing = [&](int line) {
    return LevelProblem{line, "file ends before line " + std::to_string(line)};
  };
  // The bounds test must come before the access. Once this returns nothing, the caller may index
  // values[line - 1] and parse it.
  auto number = [&](int line, const std::string& what) -> std::optional<LevelProblem> {
    if (static_cast<size_t>(line) > values.size()) return missing(line);
    if (!isNumber(values[line - 1]))
      return LevelProblem{line, what + " is not a number: \"" + values[line - 1] + "\""};
    return std::nullopt;
  };

  if (auto problem = number(kFlagLine, "verified flag")) return problem;
  double flag = parseNumber(values[kFlagLine - 1]);
  if (flag != kFlagSaved && flag != kFlagVerified && flag != kFlagUploaded)
    return LevelProblem{kFlagLine, "verified flag is not 0, 1 or 2"};
  if (auto problem = number(kWidthLine, "level width")) return problem;
  if (auto problem = number(kCountLine, "record count")) return problem;
  double count = parseNumber(values[kCountLine - 1]);
  // Infinities and NaN were already refused as not being numbers, so only negative counts and
  // fractions such as 2.5 are left to catch.
  if (count < 0 || !isWhole(count))
    return LevelProblem{kCountLine, "record count is not a whole number of at least 0"};
  if (auto problem = number(kMusicTypeLine, "music type")) return problem;
  if (static_cast<size_t>(kSongLine) > values.size()) return missing(kSongLine);
  if (parseNumber(values[kMusicTypeLine - 1]) == 0 && !Ids_de_musica_editor(values[kSongLine - 1]))
    return LevelProblem{kSongLine, "unknown song \"" + values[kSongLine - 1] + "\""};

  // A count beyond the file's length only has to be shown to run past the end.
  size_t counted = count > static_cast<double>(values.size()) ? values.size() + 1
                                                              : static_cast<size_t>(count);
  // Five header lines and six per record: a count of 2 expects 5 + 2 * 6 = 17 lines. The cap above
  // also keeps a huge count from being converted to size_t, which is undefined when the value does
  // not fit.
  size_t expected = kFirstRecordLine - 1 + counted * kRecordLines;
  // Records that are present are examined even if the file is too short, so a bad value in them is
  // reported before the early end.
  size_t available = values.size() < expected ? values.size() : expected;
  for (size_t index = kFirstRecordLine - 1; index < available; ++index) {
    int line = static_cast<int>(index + 1);
    size_t field = (index - (kFirstRecordLine - 1)) % kRecordLines;
    if (field < 5) {
      if (auto problem = number(line, kRecordFields[field])) return problem;
    } else if (!Ids_de_items_editor(values[index])) {
      return LevelProblem{line, "unknown item identifier \"" + values[index] + "\""};
    }
  }
  if (values.size() < expected) return missing(static_cast<int>(values.size() + 1));
  if (values.size() > expected)
    return LevelProblem{static_cast<int>(expected + 1), "lines after the counted records"};
  return std::nullopt;
}

}  // namespace voltea
