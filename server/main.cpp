#include <sodium.h>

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
    logPointer = line.serve.accessLogFile.empty() ? std::make_unique<Log>(line.serve.accessLog)
                                                  : std::make_unique<Log>(line.serve.accessLogFile);
  } catch (const std::exception& e) {
    std::cerr << "voltea-server: " << e.what() << "\n";
    return 1;
  }
  const Log& log = *logPointer;
  try {
    HttpServer server(line.serve, log);
    log.info("listening on " + line.serve.host + ":" + std::to_string(server.port()) +
             " database=" + redactDatabaseUrl(line.serve.database) + " io-threads=" +
             std::to_string(line.serve.ioThreads) + " db-threads=" + std::to_string(line.serve.dbThreads));
    server.runUntilSignalled();
    log.info("stopped");
  } catch (const std::exception& e) {
    log.error(std::string("cannot serve: ") + e.what());
    return 1;
  }
  return 0;
}
