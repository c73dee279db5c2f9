// voltea-solve LEVEL [--fps 30|60] [--out FILE] [--seconds N]: prints a headless input script
// that beats a built-in level, found by playing the real game.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "level_table.h"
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
  std::string out;
  bool haveLevel = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (a == "--fps") {
      const char* v = value("--fps");
      if (!v || (std::string(v) != "30" && std::string(v) != "60")) return usage("--fps takes 30 or 60");
      options.fps = std::atoi(v);
    } else if (a == "--out") {
      const char* v = value("--out");
      if (!v) return usage("--out takes a file");
      out = v;
    } else if (a == "--seconds") {
      const char* v = value("--seconds");
      if (!v || std::atof(v) <= 0) return usage("--seconds takes a positive number");
      options.maxSeconds = std::atof(v);
    } else if (!haveLevel && !a.empty() && a[0] != '-') {
      options.level = voltea::solve::levelNumber(a);
      if (options.level == 0) return usage("no built-in level '" + a + "'");
      haveLevel = true;
    } else {
      return usage("unexpected argument '" + a + "'");
    }
  }
  if (!haveLevel) return usage("which level?");

  voltea::solve::Result r = voltea::solve::solve(options);
  std::fprintf(stderr, "%s at %d fps: %s in %.2f s (%lld frames run, %lld states)\n",
               voltea::solve::levelRoom(options.level).c_str(), options.fps,
               r.found ? ("finish in frame " + std::to_string(r.finishFrame)).c_str()
                       : ("no script found: " + r.why).c_str(),
               r.seconds, static_cast<long long>(r.framesRun), static_cast<long long>(r.states));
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
    std::ofstream f(out);
    f << text;
    if (!f) {
      std::cerr << "voltea-solve: cannot write " << out << "\n";
      return 1;
    }
  }
  return 0;
}
