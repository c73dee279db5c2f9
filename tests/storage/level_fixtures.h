#pragma once
// Builds plain level files line by line for the storage tests.
#include <initializer_list>
#include <string>

#include "storage/level_line.h"

namespace voltea::testing {

// Each value is Base64-encoded onto its own line, LF after each.
inline std::string encodedLines(std::initializer_list<std::string> values,
                                const char* lineBreak = "\n") {
  std::string text;
  for (const std::string& value : values) text += encodeLine(value) + lineBreak;
  return text;
}

}  // namespace voltea::testing
