// voltea-solve LEVEL [--fps 30|60] [--out FILE] [--seconds N]: prints a headless input script
// that beats a built-in level, found by playing the real game.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "level_table.h"
#include "platform/services/files.h"
#include "solver.h"

namespace {

const char* kHelp =
    "usage: voltea-solve LEVEL [--fps 30|60] [--out FILE] [--seconds N]\n"
    "\n"
    "Finds when to flip so that the ball reaches the finish of a built-in level, by playing\n"
    "the real game headless, and prints it as a headless input script ('@FRAME key space').\n"
    "LEVEL is a level number (1 to 31) or its room (R_NIVEL_01 ... R_WINNER_05).\n"
    "\n"
    "  --fps 30|60   frame-rate mode to play in (default 30)\n"
    "  --out FILE    write the script to FILE instead of standard output\n"
    "  --seconds N   give up after N seconds of searching (default 120)\n"
    "  --help        show this text\n"
    "\n"
    "The script counts frames from the level's first frame; replay it with\n"
    "  voltea --headless --room ROOM --set nivelentra=K --set levelxd=K --set fraps=FPS \\\n"
    "         --script FILE --dump OUT.json\n"
    "(the level is entered as the level select enters it). It ends with 'quit' two frames\n"
    "after the finish, so the dump shows the completion screen and nlvl[K] = 1.\n"
    "Exit status: 0 when a script was found, 1 when none was, 2 for bad arguments.\n";

int usage(const std::string& why) {
  std::cerr << "voltea-solve: " << why << "\n" << kHelp;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  voltea::solve::Options options;
  // The number options are taken as text so that the checks below decide what is valid and word
  // the message.
  std::string out, level, fps, seconds;
  CLI::App app;
  app.name("voltea-solve");
  app.set_help_flag("-h,--help", "show this text");
  app.add_option("LEVEL", level, "a level number (1 to 31) or its room");
  app.add_option("--fps", fps, "frame-rate mode to play in (default 30)");
  app.add_option("--out", out, "write the script to FILE instead of standard output");
  app.add_option("--seconds", seconds, "give up after N seconds of searching (default 120)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << kHelp;
    return 0;
  } catch (const CLI::ExtrasError&) {
    // The handlers for the derived exceptions come before ParseError, which would otherwise catch
    // them first.
    return usage("unexpected argument '" + (app.remaining().empty() ? std::string() : app.remaining().front()) + "'");
  } catch (const CLI::ArgumentMismatch& e) {
    std::string what = e.what();
    // Keeps the text before the first colon and drops the parser's details; without a colon the
    // whole message stays.
    return usage(what.substr(0, what.find(':')) + " needs a value");
  } catch (const CLI::ParseError& e) {
    return usage(e.what());
  }
  if (app.count("--fps")) {
    if (fps != "30" && fps != "60") return usage("--fps takes 30 or 60");
    options.fps = std::atoi(fps.c_str());
  }
  // An empty name has to be refused here because further down an empty name means standard output.
  if (app.count("--out") && out.empty()) return usage("--out takes a file");
  if (app.count("--seconds")) {
    char* end = nullptr;
    double value = std::strtod(seconds.c_str(), &end);
    // The number must use up the whole text, so 12s is refused. Writing the test as !(value > 0)
    // turns away NaN along with zero and negative values.
    if (seconds.empty() || *end != '\0' || !(value > 0)) return usage("--seconds takes a positive number");
    options.maxSeconds = value;
  }
  // LEVEL is not marked as required for the parser, so its absence is noticed here.
  if (level.empty()) return usage("which level?");
  options.level = voltea::solve::levelNumber(level);
  if (options.level == 0) return usage("no built-in level '" + level + "'");

  voltea::solve::Result r = voltea::solve::solve(options);
  // The summary goes to standard error, so standard output holds nothing but the script. The
  // strings behind the c_str() calls are temporaries that live until the whole call is over.
  std::fprintf(stderr, "%s at %d fps: %s in %.2f s (%lld frames run, %lld states)\n",
               voltea::solve::levelRoom(options.level).c_str(), options.fps,
               r.found ? ("finish in frame " + std::to_string(r.finishFrame)).c_str()
                       : ("no script found: " + r.why).c_str(),
               r.seconds, static_cast<long long>(r.framesRun), static_cast<long long>(r.states));
  // Without a script the best attempt is still printed, as the flips that led to the furthest
  // frame.
  if (!r.found) {
    std::fprintf(stderr, "furthest frame reached: %lld, by flips in frames", static_cast<long long>(r.furthest));
    for (int64_t f : r.furthestFlips) std::fprintf(stderr, " %lld", static_cast<long long>(f));
    std::fprintf(stderr, "\n");
    return 1;
  }
  std::string text = voltea::solve::scriptText(options, r);
  if (out.empty()) {
    std::cout << text;
  } else {
    std::filesystem::path where(out);
    // A bare file name has an empty parent, for which "." is used: a.txt is written in ".",
    // runs/a.txt as a.txt in runs.
    std::string folder = where.parent_path().string();
    // Written whole or not at all: a script cut short would beat nothing.
    if (!voltea::DiskFiles(folder.empty() ? "." : folder).write(where.filename().string(), text)) {
      std::cerr << "voltea-solve: cannot write " << out << "\n";
      // A script that was found but not saved also ends with 1, like a search that found none.
      return 1;
    }
  }
  return 0;
}
