/*
 * Takes the process from startup to its exit status: it starts libsodium, parses the command line,
 * then prints the help, runs an admin command or serves until signalled. A usage error exits with
 * 2, a failure to start or serve with 1, and admin mode with whatever runAdmin returns.
 */
#include <sodium.h>
#include <sys/resource.h>

#include <iostream>
#include <memory>

#include "admin.h"
#include "command_line.h"
#include "http_server.h"

using namespace voltea::server;

int main(int argc, char** argv) {
  if (sodium_init() < 0) {
    std::cerr << "voltea-server: libsodium failed to start\n";
    return 1;
  }
  CommandLine line;
  try {
    line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::cerr << "voltea-server: " << e.what() << "\n(try --help)\n";
    return 2;
  }
  if (line.mode == CommandLine::Mode::Help) {
    std::cout << helpText();
    return 0;
  }
  if (line.mode == CommandLine::Mode::Admin) return runAdmin(line.admin, std::cin, std::cout, std::cerr);

  std::unique_ptr<Log> logPointer;
  try {
    // A named access log file wins over the accessLog flag, which is then not looked at.
    logPointer = line.serve.accessLogFile.empty() ? std::make_unique<Log>(line.serve.accessLog)
                                                  : std::make_unique<Log>(line.serve.accessLogFile);
  } catch (const std::exception& e) {
    std::cerr << "voltea-server: " << e.what() << "\n";
    return 1;
  }
  const Log& log = *logPointer;
  // Connections are capped below the descriptor limit: take all the room the system allows.
  rlimit files{};
  // A process may raise its soft limit up to the hard one without privileges. If that fails, the
  // old limit stays and startup goes on.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  try {
    HttpServer server(line.serve, log);
    log.info("listening on " + line.serve.host + ":" + std::to_string(server.port()) +
             " database=" + redactDatabaseUrl(line.serve.database) + " io-threads=" +
             std::to_string(server.ioThreads()) + " db-threads=" + std::to_string(line.serve.dbThreads) +
             " max-connections=" + std::to_string(server.connectionCap()) + " session-key=" + server.sessionKeyFile());
    server.runUntilSignalled();
    log.info("stopped");
  } catch (const std::exception& e) {
    // Errors from constructing the server and from running it both land here. The log was created
    // outside the try block, so it outlives the server and can still report them.
    log.error(std::string("cannot serve: ") + e.what());
    return 1;
  }
  return 0;
}
