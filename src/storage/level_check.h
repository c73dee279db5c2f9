#pragma once
// Strict check of a plain level file, for tools: the readers themselves tolerate all of
// these problems.
#include <optional>
#include <string>
#include <string_view>

namespace voltea {

struct LevelProblem {
  int line = 0;  // from 1; one past the last line for a file that ends early
  std::string message;
};

// The first problem, or nothing for a file the editor could have written (or one
// completed or uploaded since).
std::optional<LevelProblem> checkLevelText(std::string_view plain);

}  // namespace voltea
