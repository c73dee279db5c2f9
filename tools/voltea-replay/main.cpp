// voltea-replay (--level K | --user-level FILE) (--replay FILE | --script FILE --fps N)
//               [--through-game] [--write FILE]
// Plays a replay on a level and prints where it finished and the state checksums.
#include <CLI/CLI.hpp>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "menus/level_catalogue.h"
#include "replay/replay_run.h"
#include "replay/replay_session.h"
#include "replay/script_replay.h"
#include "replay/state_checksum.h"
#include "shell/headless_game.h"

namespace {

using namespace voltea;

const char* kHelp =
    "usage: voltea-replay (--level K | --user-level FILE) (--replay FILE | --script FILE --fps 30|60)\n"
    "                     [--through-game] [--write FILE]\n"
    "\n"
    "Plays a replay on a built-in level (1 to 31) or a user level (its plain text) and prints\n"
    "'finish FRAME' (or 'died FRAME' / 'no finish after N frames'), then 'checksum FRAME HEX'\n"
    "after every 100th frame. --script takes a headless input script instead of a replay.\n"
    "  --through-game  play through the in-process headless game, as 'voltea --headless' does,\n"
    "                  instead of the replay runner (built-in levels only)\n"
    "  --write FILE    also write the replay that was played\n"
    "Exit status: 0 when the run finished, 1 when it did not, 2 for bad input.\n";

// Returns 2, the exit status for bad input, so that main can report and leave in one statement.
// The text goes to standard error, which keeps standard output for results.
int usage(const std::string& why) {
  std::cerr << "voltea-replay: " << why << "\n" << kHelp;
  return 2;
}

// Opens in binary mode so the bytes reach the parsers unchanged. A file that cannot be opened
// gives nullopt, while an empty file gives an empty string.
std::optional<std::string> slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The command line's way: the headless game, its input built frame by frame as a script's.
ReplayOutcome throughGame(int level, const Replay& replay, int64_t frames) {
  ReplayOutcome out;
  std::string pattern = (std::filesystem::temp_directory_path() / "voltea-replay-XXXXXX").string();
  // mkdtemp fills in the X's in place, so from here on the pattern is the folder's real path.
  if (!mkdtemp(pattern.data())) {
    out.error = "no temporary folder";
    return out;
  }
  {
    // The inner block ends the game's life before its folder is removed below.
    HeadlessGame game(HeadlessOptions{pattern, "", OsType::Desktop, replay.seed});
    game.startIn(std::string(levelRoom(level)));
    game.globals().nivelentra = game.globals().levelxd = level;
    game.globals().fraps = replay.fps;
    game.globals().player = replay.icon;
    setNextLevelSeed(game.world(), replay.seed);
    std::vector<ScriptEvent> script;
    for (const ReplayEvent& e : replay.events) {
      ScriptEvent s;
      s.frame = e.frame;
      s.key = e.key;
      s.button = e.button;
      s.x = e.x;
      s.y = e.y;
      using T = ReplayEvent::Type;
      // Any type other than the first three is taken as a key release, so a new event type needs
      // its own branch here.
      s.verb = e.type == T::Press     ? ScriptEvent::Verb::Press
               : e.type == T::Release ? ScriptEvent::Verb::Release
               : e.type == T::KeyDown ? ScriptEvent::Verb::KeyDown
                                      : ScriptEvent::Verb::KeyUp;
      script.push_back(s);
    }
    ScriptPlayer player(script);
    for (int64_t f = 1; f <= frames; ++f) {
      // Frames count from 1, and the events of frame f enter the input before the world steps
      // through f.
      player.apply(f, game.input(), game.answers());
      game.world().step(game.input());
      out.framesRun = f;
      if (f % kChecksumInterval == 0) out.checksums.push_back(stateChecksum(game.world()));
      // Completion is looked for before death, so a frame that shows both counts as finished.
      if (game.count("O_LEVEL_COMPLETED") > 0) {
        out.finished = true;
        out.finishFrame = f;
        break;
      }
      if (game.count("P_MUERTE") > 0) {
        out.died = true;
        out.deathFrame = f;
        break;
      }
    }
  }
  std::error_code ec;
  // This overload reports a failure in ec instead of throwing, so a folder that cannot be removed
  // leaves the outcome as it is.
  std::filesystem::remove_all(pattern, ec);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int level = 0, fps = 0;
  std::string userLevel, replayFile, scriptFile, writeFile;
  bool viaGame = false;
  CLI::App app;
  app.name("voltea-replay");
  app.set_help_flag("-h,--help", "show this text");
  app.add_option("--level", level);
  app.add_option("--user-level", userLevel);
  app.add_option("--replay", replayFile);
  app.add_option("--script", scriptFile);
  app.add_option("--fps", fps);
  app.add_option("--write", writeFile);
  app.add_flag("--through-game", viaGame);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << kHelp;
    return 0;
  } catch (const CLI::ParseError& e) {
    return usage(e.what());
  }
  // The two sides are equal when neither or both options are given: with none it is true == true,
  // with both false == false. Level 0 therefore counts as no level given.
  if ((level == 0) == userLevel.empty()) return usage("give one of --level and --user-level");
  if (level != 0 && levelRoom(level).empty()) return usage("no built-in level " + std::to_string(level));
  if (replayFile.empty() == scriptFile.empty()) return usage("give one of --replay and --script");
  if (viaGame && level == 0) return usage("--through-game plays built-in levels only");

  ReplayLevel where = ReplayLevel::builtInLevel(level);
  if (!userLevel.empty()) {
    auto plain = slurp(userLevel);
    if (!plain) return usage("cannot read " + userLevel);
    where = ReplayLevel::user(*plain);
  }
  Replay replay;
  if (!replayFile.empty()) {
    auto text = slurp(replayFile);
    if (!text) return usage("cannot read " + replayFile);
    ReplayReadError error;
    auto read = readReplay(*text, &error);
    if (!read) return usage(replayFile + ":" + std::to_string(error.line) + ": " + error.message);
    replay = *read;
  } else {
    // The frame rate of a script run comes from --fps alone; with a replay file the option is not
    // looked at.
    if (fps != 30 && fps != 60) return usage("--script needs --fps 30 or 60");
    auto text = slurp(scriptFile);
    if (!text) return usage("cannot read " + scriptFile);
    std::optional<ScriptError> scriptError;
    auto script = parseScript(*text, scriptError);
    if (scriptError) return usage(scriptFile + ":" + std::to_string(scriptError->line) + ": " + scriptError->message);
    std::string why;
    auto events = replayEventsOfScript(script, why);
    if (!events) return usage(scriptFile + ": " + why);
    replay.events = std::move(*events);
    replay.fps = fps;
    replay.levelHash = replayLevelHashOf(where);
  }

  const GameContent& content = HeadlessGame::sharedContent();
  // A known finish frame allows one more second: 900 at 30 fps gives 930. Without one the limit
  // starts at kReplayMaxFrame and the next step can bring it down.
  int64_t frames = replay.finishFrame > 0 ? replay.finishFrame + replay.fps : kReplayMaxFrame;
  // Allows at most 60 seconds of frames past the last input, or 60 seconds in all without events.
  // With the last event in frame 600 at 30 fps the cap is 600 + 1800 = 2400, so a limit of 930
  // stays as it is.
  if (!replayFile.empty() || frames == kReplayMaxFrame)
    frames = std::min<int64_t>(frames, (replay.events.empty() ? 0 : replay.events.back().frame) + 60 * replay.fps);
  ReplayOutcome run = viaGame ? throughGame(level, replay, frames) : runReplay(content, where, replay, {frames, nullptr});
  if (!run.error.empty()) return usage(run.error);
  // Set before writing, so the file from --write carries the finish this run reached, also when it
  // was played from a script.
  if (run.finished) replay.finishFrame = run.finishFrame;
  if (!writeFile.empty()) {
    std::ofstream out(writeFile, std::ios::binary);
    out << writeReplay(replay);
    if (!out) return usage("cannot write " + writeFile);
  }
  if (run.finished) std::printf("finish %" PRId64 "\n", run.finishFrame);
  else if (run.died) std::printf("died %" PRId64 "\n", run.deathFrame);
  else std::printf("no finish after %" PRId64 " frames\n", run.framesRun);
  // Entry i belongs to frame (i + 1) * kChecksumInterval, as throughGame adds one checksum at each
  // multiple of the interval.
  for (size_t i = 0; i < run.checksums.size(); ++i)
    std::printf("checksum %" PRId64 " %016" PRIx64 "\n", static_cast<int64_t>(i + 1) * kChecksumInterval, run.checksums[i]);
  return run.finished ? 0 : 1;
}
