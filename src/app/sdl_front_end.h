#pragma once
// The window front end: a real window, sound device and network, at the game's frame rate.
#include <string>

#include "shell/command_line.h"
#include "shell/game_content.h"

namespace voltea {
int runWindow(const CommandLine& cl, GameContent& content, const std::string& dataDir);
}  // namespace voltea
