/*
 * Turns the words of a command line into a CommandLine: help, a server to run, or one admin
 * command. describe() sets up a CLI11 parser whose options write straight into ServerOptions where
 * the types fit, and into Parsed where a value still needs converting or checking against others.
 * parseCommandLine() runs that parser, turns CLI11's exceptions into UsageError and then converts
 * what is left in Parsed. The parser keeps references into the Parsed object, so that object must
 * stay in place until parsing is done.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>

namespace voltea::server {
namespace {

const char* kDescription = R"(voltea-server: the Voltea level server (accounts, levels, search, news).

Usage:
  voltea-server --listen HOST:PORT --db DATABASE [options]
  voltea-server admin --db DATABASE COMMAND [ARGUMENT]
  voltea-server --help

DATABASE is sqlite:PATH (one file, WAL mode) or postgresql://USER@HOST:PORT/NAME
(any libpq address). Several server processes may share one PostgreSQL database.
Keep a database password in ~/.pgpass or PGPASSWORD rather than on the command line.
)";

// Printed below the option list, both by the main parser and by the admin subcommand.
const char* kAdminCommands = R"(
Admin commands:
  ban USER                 uploads by USER answer "-1"
  unban USER
  set-news FILE            the news text becomes the content of FILE ("-" reads standard input)
  remove-level ID
  list-users
  list-levels
  check                    database integrity check

Access log rotation: with --access-log FILE, SIGHUP makes the server reopen FILE by its name,
so logrotate can move it away (server/README.md has a snippet).
)";

// Splits at the last colon so that an IPv6 address keeps its own: "[::1]:8080" gives host "::1"
// and port 8080. The options are written only once both parts have passed, so a throw leaves them
// as they were.
void parseListen(const std::string& text, ServerOptions& options) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) throw UsageError("--listen needs HOST:PORT");
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  std::string port = text.substr(colon + 1);
  long long value = -1;
  // from_chars stops at the first character that is not a digit, so comparing end with the end of
  // the text refuses "80x". An empty port sets ec. The wide type lets 65536 and -1 parse and then
  // fail the range check, instead of wrapping into a valid port.
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (ec != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535)
    throw UsageError("--listen needs a port from 0 to 65535");
  options.host = host;
  options.port = static_cast<unsigned short>(value);
}

// Where the options leave their raw values. An option that is not given leaves its field alone, so
// the initial values here are the defaults for cost, CPU time and priority.
struct Parsed {
  CommandLine line;
  std::string listen;
  std::string database;
  std::string cost = "interactive";
  std::string accessLog;
  bool noAccessLog = false;
  bool noCache = false;
  int checkCpuMs = 1000;
  std::string checkPriority = "idle";
  std::vector<std::string> admin;  // COMMAND [ARGUMENT...]
};

// Every option once: parsing and the help text come from the same table.
void describe(CLI::App& app, CLI::App*& admin, Parsed& p) {
  // The options below, and the lambda for --request-timeout, hold on to this reference after
  // describe() returns.
  ServerOptions& s = p.line.serve;
  app.description(kDescription);
  app.footer(kAdminCommands);
  app.set_help_flag("-h,--help", "show this text");
  app.get_formatter()->column_width(30);
  // Not marked as required, because an admin command has no use for an address; parseCommandLine()
  // checks for it once the mode is known.
  app.add_option("--listen", p.listen, "address to listen on (port 0 picks a free one)")->type_name("HOST:PORT");
  app.add_option("--db", p.database, "where everything is stored")->type_name("DATABASE");
  // The ranges are given in the texts: CLI11 would print them as "N:INT in [1 - 256]".
  auto range = [](auto low, auto high) { return CLI::Range(low, high).description(""); };
  app.add_option("--io-threads", s.ioThreads, "threads moving bytes (default: one per core available)")
      ->type_name("N")->check(range(1, 256));
  app.add_option("--db-threads", s.dbThreads, "database connections and threads (default 4)")->type_name("N")
      ->check(range(1, 256));
  app.add_option("--hash-threads", s.hashThreads, "threads hashing passwords (default 2)")->type_name("N")
      ->check(range(1, 256));
  // CLI::Range needs both bounds in one type, so the 1 is spelled as std::size_t too; a plain 1
  // beside a std::size_t would not compile.
  app.add_option("--hash-queue", s.hashQueue,
                 "passwords waiting to be hashed before logins answer 503 (default 32 per thread)")
      ->type_name("N")->check(range(std::size_t{1}, std::size_t{1000000}));
  app.add_option("--check-threads", s.checkThreads, "threads playing the winning runs of uploads (default 2)")
      ->type_name("N")->check(range(1, 256));
  app.add_option("--check-queue", s.checkQueue,
                 "winning runs waiting to be played before such uploads answer 503 (default 8)")
      ->type_name("N")->check(range(std::size_t{1}, std::size_t{100000}));
  app.add_option("--check-priority", p.checkPriority,
                 "idle (default: checks use only CPU time nothing else wants) or low (nice 10)")
      ->type_name("P")->check(CLI::IsMember({"idle", "low"}).description(""));
  app.add_option("--check-cpu-ms", p.checkCpuMs, "CPU time a winning run may take to play (default 1000)")
      ->type_name("MS")->check(range(1, 600000));
  app.add_option("--max-connections", s.maxConnections,
                 "open connections at most (default: what the descriptor limit leaves room for)")
      ->type_name("N")->check(range(std::size_t{1}, std::size_t{10000000}));
  app.add_option("--max-body", s.maxBodyBytes, "largest request body accepted (default 4194304)")
      ->type_name("BYTES")->check(range(std::size_t{1024}, std::size_t{1} << 30));
  // The shift starts from a std::size_t because 1 << 40 does not fit an int; the upper bound is 1
  // TiB.
  app.add_option("--max-body-memory", s.maxBodyMemory,
                 "bytes of all request bodies held at once, beyond which 503 (default 268435456)")
      ->type_name("BYTES")->check(range(std::size_t{1024}, std::size_t{1} << 40));
  // One address per occurrence: a vector option would otherwise swallow the arguments after it.
  app.add_option("--trusted-proxy", s.trustedProxies,
                 "a load balancer whose X-Forwarded-For names the client (repeatable)")
      ->type_name("ADDRESS")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--session-key", s.sessionKeyFile,
                 "secret for session hashes, made owner-only if missing (default: PATH.key beside a "
                 "SQLite database, else ~/.local/share/voltea-server/session.key)")
      ->type_name("FILE");
  // A function option, since the number has to become a chrono duration before it is stored. The
  // upper bound, 3600000 ms, is one hour.
  app.add_option_function<long long>(
         "--request-timeout", [&s](long long ms) { s.requestTimeout = std::chrono::milliseconds(ms); },
         "deadline for reading, handling and answering a request (default 10000)")
      ->type_name("MS")->check(range(10LL, 3600000LL));
  app.add_option("--password-cost", p.cost, "Argon2id cost: interactive (default), moderate, or minimal (tests only)")
      ->type_name("C")->check(CLI::IsMember({"interactive", "moderate", "minimal"}).description(""));
  app.add_option("--access-log", p.accessLog,
                 "off, or a file that gets one line per request (SIGHUP reopens it); default: standard error")
      ->type_name("off|FILE");
  app.add_flag("--no-access-log", p.noAccessLog, "the same as --access-log off");
  app.add_flag("--no-cache", p.noCache, "answer every request from the database, keeping nothing in memory");

  // The subcommand is optional, and admin->parsed() later tells the two modes apart. The app owns
  // it, so the pointer is good only as long as the app lives.
  admin = app.add_subcommand("admin", "run one admin command on the database and exit");
  admin->set_help_flag("-h,--help", "show this text");
  // Shares its target with the main --db, so the database may be named before or after the word
  // "admin".
  admin->add_option("--db", p.database, "the database to work on")->type_name("DATABASE");
  admin->add_option("command", p.admin, "the command and its argument (see below)")->type_name("COMMAND [ARGUMENT]");
  admin->footer(kAdminCommands);
}

}  // namespace

// Parses nothing: the Parsed object is there only because describe() needs targets to bind the
// options to.
std::string helpText() {
  CLI::App app;
  CLI::App* admin = nullptr;
  Parsed p;
  describe(app, admin, p);
  app.name("voltea-server");
  return app.help();
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CLI::App app;
  CLI::App* admin = nullptr;
  Parsed p;
  describe(app, admin, p);
  app.name("voltea-server");
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // The specific exceptions must be caught before CLI::ParseError, which is their base class and
  // would otherwise take them all.
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // "admin --help" ends here as well. The checks for --db and --listen come later, so help works
    // without them.
    p.line.mode = CommandLine::Mode::Help;
    return p.line;
  } catch (const CLI::ExtrasError&) {
    // The first argument nobody took, as the operator typed it.
    std::vector<std::string> extras = admin->parsed() ? admin->remaining() : app.remaining();
    std::string first = extras.empty() ? "" : extras.front();
    if (admin->parsed()) throw UsageError("unknown admin option " + first);
    // A leading dash decides the wording: "--foo" is an unknown option, "foo" an unexpected
    // argument.
    throw UsageError(first.rfind("-", 0) == 0 ? "unknown option " + first : "unexpected argument " + first);
  } catch (const CLI::ArgumentMismatch& e) {
    // CLI11 says "--db: 1 required DATABASE missing".
    std::string what = e.what();
    // Keeps the part before the colon, which gives "--db needs a value". Without a colon find()
    // returns npos and the whole text is kept.
    throw UsageError(what.substr(0, what.find(':')) + " needs a value");
  } catch (const CLI::ParseError& e) {
    // What remains, such as a number out of range, keeps CLI11's own wording.
    throw UsageError(e.what());
  }
  CommandLine& line = p.line;
  // Checked by hand because either of the two --db options may have filled it; an empty value
  // counts as missing.
  if (p.database.empty()) throw UsageError("--db is required");
  if (admin->parsed()) {
    line.mode = CommandLine::Mode::Admin;
    line.admin.database = p.database;
    if (p.admin.empty()) throw UsageError("admin needs a command");
    line.admin.name = p.admin.front();
    // "ban alice" gives the name "ban" and the args {"alice"}. begin() + 1 is valid because the
    // list was found not to be empty; the number of arguments is not checked here.
    line.admin.args.assign(p.admin.begin() + 1, p.admin.end());
    return line;
  }
  line.serve.database = p.database;
  if (p.listen.empty()) throw UsageError("--listen is required");
  parseListen(p.listen, line.serve);
  // CLI::IsMember has already refused other words, so the last branch can only mean "interactive".
  line.serve.hashCost = p.cost == "moderate" ? HashCost::Moderate
                        : p.cost == "minimal" ? HashCost::Minimal
                                              : HashCost::Interactive;
  line.serve.cache = !p.noCache;
  // Dividing by 1000.0 keeps the fraction: 1500 ms becomes 1.5 seconds, where an integer division
  // would give 1.
  line.serve.checkLimits.cpuSeconds = p.checkCpuMs / 1000.0;
  line.serve.checkLimits.idleOnly = p.checkPriority == "idle";
  // Switching the log off wins over a file name when both are given. A file really called "off"
  // has to be written as "./off". With neither option, both log settings keep their defaults.
  if (p.noAccessLog || p.accessLog == "off") {
    line.serve.accessLog = false;
  } else if (!p.accessLog.empty()) {
    line.serve.accessLogFile = p.accessLog;
  }
  return line;
}

}  // namespace voltea::server
