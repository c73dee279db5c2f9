#pragma once
// The headless front end: runs frames as fast as it can from a script and writes the dump.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/engine/world.h"
#include "platform/headless/script.h"

namespace voltea {

struct HeadlessPlan {
  std::optional<int64_t> frames;  // run frames 1..N; otherwise until the script's quit
  std::vector<ScriptEvent> script;
  std::string dumpFile;
};

// Runs the frames; returns the process exit code (0, or 1 when the dump cannot be written).
int runHeadless(World& world, const HeadlessPlan& plan, std::deque<DialogAnswer>& answers);

// Writes `text` to `path` through a temporary file and a rename.
bool writeFileAtomically(const std::string& path, const std::string& text);

}  // namespace voltea
