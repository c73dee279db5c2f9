#pragma once
// A headless input script as a replay: its press, release, key down/up and key taps become
// events (a tap is a key down in its frame and a key up in the next). Anything else a script
// can say (typing, dialog answers, pointer moves, quit) has no place in a replay.
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/script.h"
#include "replay/replay_file.h"

namespace voltea {

// The events of `script`, or nothing with the line that cannot become one.
std::optional<std::vector<ReplayEvent>> replayEventsOfScript(const std::vector<ScriptEvent>& script,
                                                             std::string& error);

}  // namespace voltea
