// voltea: the game. Parses the command line and runs the window or the headless front end.
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/engine/world.h"
#include "app/headless_run.h"
#include "platform/headless/script.h"
#include "platform/headless/state_dump.h"
#include "platform/sdl/sdl_paths.h"
#include "shell/command_line.h"
#include "shell/game_content.h"
#include "shell/globals.h"
#include "shell/headless_game.h"
#include "app/sdl_front_end.h"
#include "run/progress.h"

using namespace voltea;

namespace {

// Prints to stderr and returns 2, so a caller can return the call itself as the exit status.
int usageError(const std::string& message) {
  std::fprintf(stderr, "voltea: %s\n(see voltea --help)\n", message.c_str());
  return 2;
}

// Room, script and end condition are checked before HeadlessGame is built, so a mistake in them
// ends the run before a world exists. The values to set are the exception: setGlobal needs the
// live world, so their errors come later.
int runHeadlessGame(const CommandLine& cl, GameContent& content, const std::string& dataDir) {
  // Check the command line against the game before anything runs.
  int room = content.startRoom;
  if (!cl.room.empty()) {
    room = content.rooms.find(cl.room);
    if (room < 0) return usageError("unknown room '" + cl.room + "'");
  }
  std::vector<ScriptEvent> script;
  if (!cl.script.empty()) {
    std::ifstream in(cl.script, std::ios::binary);
    if (!in) return usageError("cannot read the script " + cl.script);
    std::stringstream text;
    text << in.rdbuf();
    std::optional<ScriptError> error;
    script = parseScript(text.str(), error);
    if (error) {
      std::fprintf(stderr, "voltea: %s:%d: %s\n", cl.script.c_str(), error->line, error->message.c_str());
      return 2;
    }
  }
  bool quits = false;
  // A Quit anywhere in the script counts as an end, whatever else the script holds; with neither a
  // Quit nor a frame count the run is refused.
  for (const auto& e : script) quits |= e.verb == ScriptEvent::Verb::Quit;
  if (!cl.frames && !quits) return usageError("a headless run needs --frames N or a script that quits");

  HeadlessOptions options;
  options.dataDir = dataDir;
  options.server = cl.server;
  options.os = cl.os == "android" ? OsType::Android : OsType::Desktop;
  options.seed = cl.seed;
  HeadlessGame game(content, options);
  World& world = game.world();
  // Skipping the start-up room skips what it does: start-up values, then the profile.
  if (!cl.room.empty()) {
    tidyDataFolder(world);
    startWithProfile(world);
  }
  world.setStartRoom(room);
  // Set after startWithProfile, so that in a run with a chosen room the given values win over the
  // profile's. The first one that setGlobal rejects ends the run before runHeadless is reached.
  for (const auto& [name, value] : cl.sets) {
    std::string error;
    if (!setGlobal(world, name, value, error)) return usageError(error);
  }
  // The script is moved into the plan and must not be read after this line; the search for a Quit
  // had to come earlier.
  HeadlessPlan plan{cl.frames, std::move(script), cl.dump};
  return runHeadless(world, plan, game.answers());
}

}  // namespace

// Returns 2 for a bad command line, 1 when the content cannot be built, and otherwise what the
// chosen front end returns.
int main(int argc, char** argv) {
  std::string error;
  auto cl = parseCommandLine(argc, argv, error);
  if (!cl) return usageError(error);
  if (cl->help) {
    std::fputs(commandLineHelp(), stdout);
    return 0;
  }
  std::string dataDir = cl->dataDir.empty() ? defaultDataFolder() : cl->dataDir;
  if (dataDir.empty()) return usageError("no data folder: give one with --data-dir");

  // Lives in main's frame because both front ends are handed it by reference and must not outlast
  // it.
  GameContent content;
  try {
    buildGameContent(content);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "voltea: the game's content is broken: %s\n", e.what());
    return 1;
  }
  if (cl->headless) return runHeadlessGame(*cl, content, dataDir);
  return runWindow(*cl, content, dataDir);
}
