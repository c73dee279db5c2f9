#include "shell/command_line.h"

#include <charconv>

namespace voltea {

const char* commandLineHelp() {
  return "Voltea: a one-button side-scrolling game.\n"
         "\n"
         "usage:\n"
         "  voltea [--data-dir DIR] [--server URL] [--os desktop|android]\n"
         "  voltea --headless [--data-dir DIR] [--server URL] [--os desktop|android] [--seed N]\n"
         "         [--room NAME] [--set GLOBAL=VALUE]... [--script FILE] [--frames N] [--dump FILE]\n"
         "\n"
         "  --data-dir DIR     folder of the game's files (default: the per-user data folder)\n"
         "  --server URL       base address of the level server\n"
         "  --os NAME          behave as on the desktop or on Android\n"
         "  --headless         run without window or sound device, as fast as possible\n"
         "  --seed N           seed of the random generator (headless)\n"
         "  --room NAME        start in room NAME with every global at its start-up value\n"
         "  --set GLOBAL=VALUE assign a global before the first frame (rooms by name)\n"
         "  --script FILE      input script: lines '@FRAME VERB ARGS'\n"
         "  --frames N         run frames 1 to N (default: until the script's quit)\n"
         "  --dump FILE        write the final state as JSON\n"
         "  --help             show this text\n";
}

std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error) {
  CommandLine cl;
  auto value = [&](int& i, const std::string& flag) -> std::optional<std::string> {
    if (i + 1 >= argc) {
      error = flag + " needs a value";
      return std::nullopt;
    }
    return std::string(argv[++i]);
  };
  auto whole = [&](const std::string& text, const std::string& flag, int64_t& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || out < 0) {
      error = flag + " needs a whole number, not '" + text + "'";
      return false;
    }
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::optional<std::string> v;
    if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--data-dir") {
      if (!(v = value(i, a))) return std::nullopt;
      cl.dataDir = *v;
    } else if (a == "--server") {
      if (!(v = value(i, a))) return std::nullopt;
      cl.server = *v;
    } else if (a == "--os") {
      if (!(v = value(i, a))) return std::nullopt;
      if (*v != "desktop" && *v != "android") {
        error = "--os must be desktop or android";
        return std::nullopt;
      }
      cl.os = *v;
    } else if (a == "--seed") {
      int64_t n;
      if (!(v = value(i, a)) || !whole(*v, a, n)) return std::nullopt;
      cl.seed = static_cast<uint64_t>(n);
    } else if (a == "--room") {
      if (!(v = value(i, a))) return std::nullopt;
      cl.room = *v;
    } else if (a == "--set") {
      if (!(v = value(i, a))) return std::nullopt;
      size_t eq = v->find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--set needs GLOBAL=VALUE, not '" + *v + "'";
        return std::nullopt;
      }
      cl.sets.emplace_back(v->substr(0, eq), v->substr(eq + 1));
    } else if (a == "--script") {
      if (!(v = value(i, a))) return std::nullopt;
      cl.script = *v;
    } else if (a == "--frames") {
      int64_t n;
      if (!(v = value(i, a)) || !whole(*v, a, n)) return std::nullopt;
      cl.frames = n;
    } else if (a == "--dump") {
      if (!(v = value(i, a))) return std::nullopt;
      cl.dump = *v;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  bool headlessOnly = cl.seed != 1 || !cl.room.empty() || !cl.sets.empty() || !cl.script.empty() ||
                      cl.frames || !cl.dump.empty();
  if (headlessOnly && !cl.headless) {
    error = "--seed, --room, --set, --script, --frames and --dump need --headless";
    return std::nullopt;
  }
  return cl;
}

}  // namespace voltea
