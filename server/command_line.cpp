#include "command_line.h"

#include <charconv>

namespace voltea::server {
namespace {

long long number(const std::string& option, const std::string& text, long long min, long long max) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    throw UsageError(option + " needs a number from " + std::to_string(min) + " to " + std::to_string(max));
  return value;
}

void parseListen(const std::string& text, ServerOptions& options) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) throw UsageError("--listen needs HOST:PORT");
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  options.host = host;
  options.port = static_cast<unsigned short>(number("--listen", text.substr(colon + 1), 0, 65535));
}

}  // namespace

const char* helpText() {
  return R"(voltea-server: the Voltea level server (accounts, levels, search, news).

Usage:
  voltea-server --listen HOST:PORT --db DATABASE [options]
  voltea-server admin --db DATABASE COMMAND [ARGUMENT]
  voltea-server --help

DATABASE is sqlite:PATH (one file, WAL mode) or postgresql://USER@HOST:PORT/NAME
(any libpq address). Several server processes may share one PostgreSQL database.
Keep a database password in ~/.pgpass or PGPASSWORD rather than on the command line.

Options:
  --listen HOST:PORT       address to listen on (port 0 picks a free one)
  --db DATABASE            where everything is stored
  --io-threads N           threads moving bytes (default: one per core available)
  --db-threads N           database connections and threads (default 4)
  --hash-threads N         threads hashing passwords (default 2)
  --hash-queue N           passwords waiting to be hashed before logins answer 503 (default 32 per thread)
  --max-connections N      open connections at most (default: what the descriptor limit leaves room for)
  --max-body BYTES         largest request body accepted (default 4194304)
  --max-body-memory BYTES  bytes of all request bodies held at once, beyond which 503 (default 268435456)
  --trusted-proxy ADDRESS  a load balancer whose X-Forwarded-For names the client (repeatable)
  --session-key FILE       secret for session hashes, made owner-only if missing
                           (default: DATABASE PATH.key for SQLite, ~/.local/share/voltea-server/session.key)
  --request-timeout MS     deadline for reading, handling and answering a request (default 10000)
  --password-cost C        Argon2id cost: interactive (default), moderate, or minimal (tests only)
  --no-access-log          log only events, not one line per request

Admin commands:
  ban USER                 uploads by USER answer "-1"
  unban USER
  set-news FILE            the news text becomes the content of FILE ("-" reads standard input)
  remove-level ID
  list-users
  list-levels
  check                    database integrity check
)";
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  std::size_t i = 0;
  if (!args.empty() && args[0] == "admin") {
    line.mode = CommandLine::Mode::Admin;
    i = 1;
  }
  bool listenGiven = false;
  auto value = [&](const std::string& option) -> const std::string& {
    if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
    return args[++i];
  };
  std::string database;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line.mode = CommandLine::Mode::Help;
      return line;
    }
    if (arg == "--db") {
      database = value(arg);
    } else if (line.mode == CommandLine::Mode::Admin) {
      if (arg.rfind("--", 0) == 0) throw UsageError("unknown admin option " + arg);
      if (line.admin.name.empty())
        line.admin.name = arg;
      else
        line.admin.args.push_back(arg);
    } else if (arg == "--listen") {
      parseListen(value(arg), line.serve);
      listenGiven = true;
    } else if (arg == "--io-threads") {
      line.serve.ioThreads = static_cast<int>(number(arg, value(arg), 1, 256));
    } else if (arg == "--db-threads") {
      line.serve.dbThreads = static_cast<int>(number(arg, value(arg), 1, 256));
    } else if (arg == "--hash-threads") {
      line.serve.hashThreads = static_cast<int>(number(arg, value(arg), 1, 256));
    } else if (arg == "--hash-queue") {
      line.serve.hashQueue = static_cast<std::size_t>(number(arg, value(arg), 1, 1000000));
    } else if (arg == "--max-connections") {
      line.serve.maxConnections = static_cast<std::size_t>(number(arg, value(arg), 1, 10000000));
    } else if (arg == "--max-body-memory") {
      line.serve.maxBodyMemory = static_cast<std::size_t>(number(arg, value(arg), 1024, 1LL << 40));
    } else if (arg == "--trusted-proxy") {
      line.serve.trustedProxies.push_back(value(arg));
    } else if (arg == "--session-key") {
      line.serve.sessionKeyFile = value(arg);
    } else if (arg == "--max-body") {
      line.serve.maxBodyBytes = static_cast<std::size_t>(number(arg, value(arg), 1024, 1LL << 30));
    } else if (arg == "--request-timeout") {
      line.serve.requestTimeout = std::chrono::milliseconds(number(arg, value(arg), 10, 3600000));
    } else if (arg == "--password-cost") {
      const std::string& cost = value(arg);
      if (cost == "interactive")
        line.serve.hashCost = HashCost::Interactive;
      else if (cost == "moderate")
        line.serve.hashCost = HashCost::Moderate;
      else if (cost == "minimal")
        line.serve.hashCost = HashCost::Minimal;
      else
        throw UsageError("--password-cost is interactive, moderate or minimal");
    } else if (arg == "--no-access-log") {
      line.serve.accessLog = false;
    } else {
      throw UsageError("unknown option " + arg);
    }
  }
  if (database.empty()) throw UsageError("--db is required");
  if (line.mode == CommandLine::Mode::Admin) {
    line.admin.database = database;
    if (line.admin.name.empty()) throw UsageError("admin needs a command");
  } else {
    line.serve.database = database;
    if (!listenGiven) throw UsageError("--listen is required");
  }
  return line;
}

}  // namespace voltea::server
