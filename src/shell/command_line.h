#pragma once
// The command line of `voltea`, for the window and headless front ends alike.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace voltea {

struct CommandLine {
  bool help = false;
  bool headless = false;
  std::string dataDir;  // empty: the platform's per-user folder
  std::string server;   // base address of the level server
  std::string os = "desktop";
  uint64_t seed = 1;
  std::string room;     // headless: enter this room with every global at its start-up value
  std::vector<std::pair<std::string, std::string>> sets;
  std::string script;
  std::optional<int64_t> frames;
  std::string dump;
};

// Parses argv; on a malformed command line returns nothing and sets `error`.
std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error);
const char* commandLineHelp();

}  // namespace voltea
