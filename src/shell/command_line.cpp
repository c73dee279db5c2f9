/*
 * Turns argv into a CommandLine in three stages: CLI11 parses into a Values, its exceptions become
 * short messages, and the remaining checks follow by hand. Both public functions set up their app
 * with describe(), so an option added there is parsed and listed in the help. The app writes into
 * the Values it was given, so that object must live until parsing ends.
 */
#include "shell/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>

namespace voltea {
namespace {

// seed, frames and os stay text because they are checked after parsing; the other options go
// straight into cl.
struct Values {
  CommandLine cl;
  std::string seed, frames, os = "desktop";
};

// Every option once: parsing and the help text come from the same table.
void describe(CLI::App& app, Values& v) {
  app.name("voltea");
  app.description(
      "Voltea: a one-button side-scrolling game.\n"
      "\n"
      "usage:\n"
      "  voltea [--data-dir DIR] [--server URL] [--os desktop|android]\n"
      "  voltea --headless [--data-dir DIR] [--server URL] [--os desktop|android] [--seed N]\n"
      "         [--room NAME] [--set GLOBAL=VALUE]... [--script FILE] [--frames N] [--dump FILE]\n");
  app.set_help_flag("-h,--help", "show this text");
  app.get_formatter()->column_width(21);
  app.add_option("--data-dir", v.cl.dataDir, "folder of the game's files (default: the per-user data folder)")
      ->type_name("DIR");
  app.add_option("--server", v.cl.server, "base address of the level server")->type_name("URL");
  app.add_option("--os", v.os, "behave as on the desktop or on Android")->type_name("NAME");
  app.add_flag("--headless", v.cl.headless, "run without window or sound device, as fast as possible");
  app.add_option("--seed", v.seed, "seed of the random generator (headless)")->type_name("N");
  app.add_option("--room", v.cl.room, "start in room NAME with every global at its start-up value")->type_name("NAME");
  // Each --set takes exactly one value and TakeAll gathers the repeats, so the callback gets them
  // as one list.
  app.add_option_function<std::vector<std::string>>(
         "--set",
         [&v](const std::vector<std::string>& sets) {
           for (const auto& s : sets) {
             // Only the first '=' splits: "a=b=c" gives "a" and "b=c", "a=" gives an empty value,
             // and "=3" is refused.
             size_t eq = s.find('=');
             if (eq == std::string::npos || eq == 0) throw CLI::ValidationError("--set needs GLOBAL=VALUE, not '" + s + "'");
             v.cl.sets.emplace_back(s.substr(0, eq), s.substr(eq + 1));
           }
         },
         "assign a global before the first frame (rooms by name)")
      ->type_name("GLOBAL=VALUE")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--script", v.cl.script, "input script: lines '@FRAME VERB ARGS'")->type_name("FILE");
  app.add_option("--frames", v.frames, "run frames 1 to N (default: until the script's quit)")->type_name("N");
  app.add_option("--dump", v.cl.dump, "write the final state as JSON")->type_name("FILE");
}

// Whole numbers as before: decimal digits only, no sign, no prefix.
bool whole(const std::string& text, const std::string& flag, int64_t& out, std::string& error) {
  // from_chars stops at the x of "12x", which the end-pointer test refuses; empty or overflowing
  // text sets ec. It does accept a minus, so "-5" is caught by out < 0.
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || out < 0) {
    error = flag + " needs a whole number, not '" + text + "'";
    return false;
  }
  return true;
}

}  // namespace

const char* commandLineHelp() {
  // Built on the first call and kept for the process, so the returned pointer stays valid.
  static const std::string text = [] {
    CLI::App app;
    Values v;
    describe(app, v);
    return app.help();
  }();
  return text.c_str();
}

std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error) {
  CLI::App app;
  Values v;
  describe(app, v);
  // The handlers go from specific to general: these exceptions derive from ParseError, which would
  // swallow them if caught first. The error thrown by --set ends up in that last handler.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    v.cl.help = true;
    return v.cl;
  } catch (const CLI::ExtrasError&) {
    auto rest = app.remaining();
    error = "unknown option '" + (rest.empty() ? std::string() : rest.front()) + "'";
    return std::nullopt;
  } catch (const CLI::ArgumentMismatch& e) {
    // "--frames: 1 required N missing" says less than the old words.
    std::string what = e.what();
    // A message without a colon is kept whole, as find() then gives npos.
    error = what.substr(0, what.find(':')) + " needs a value";
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return std::nullopt;
  }
  CommandLine& cl = v.cl;
  if (v.os != "desktop" && v.os != "android") {
    error = "--os must be desktop or android";
    return std::nullopt;
  }
  cl.os = v.os;
  int64_t n = 0;
  if (app.count("--seed")) {
    if (!whole(v.seed, "--seed", n, error)) return std::nullopt;
    cl.seed = static_cast<uint64_t>(n);
  }
  if (app.count("--frames")) {
    if (!whole(v.frames, "--frames", n, error)) return std::nullopt;
    cl.frames = n;
  }
  // frames is an optional, so --frames 0 counts as given too.
  bool headlessOnly = cl.seed != 1 || !cl.room.empty() || !cl.sets.empty() || !cl.script.empty() ||
                      cl.frames || !cl.dump.empty();
  if (headlessOnly && !cl.headless) {
    error = "--seed, --room, --set, --script, --frames and --dump need --headless";
    return std::nullopt;
  }
  return cl;
}

}  // namespace voltea
