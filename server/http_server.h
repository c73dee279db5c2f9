#pragma once
// The asynchronous HTTP front: a few I/O threads run every connection as a coroutine, so a slow
// or idle client holds no thread. Each I/O thread runs an io_context of its own and a connection
// stays on the one it was accepted into, so its steps never hop between threads or take locks. Each request has one deadline for reading, handling and writing.
// Work per client is bounded: connections (connection_slots.h), bytes held in bodies
// (body_budget.h) and passwords queued for hashing (503 at once when full).

#include <utility>  // before asio: its awaitable.hpp uses std::exchange

#include <boost/asio/awaitable.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "body_budget.h"
#include "change_feed.h"
#include "connection_slots.h"
#include "credentials.h"
#include "hot_cache.h"
#include "log.h"
#include "request_handler.h"
#include "upload_queue.h"
#include "wal_checkpointer.h"

namespace voltea::server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  unsigned short port = 8765;  // 0: any free port (see HttpServer::port)
  std::string database;        // sqlite:PATH or postgresql://...
  int ioThreads = 0;           // 0: one per core this process may run on
  int dbThreads = 4;
  int hashThreads = 2;
  std::size_t hashQueue = 0;   // passwords waiting for a hashing thread; 0: 32 per thread
  int checkThreads = 2;        // replays of uploads being played again
  std::size_t checkQueue = 8;  // checks waiting for a thread before uploads with a replay answer 503
  CheckLimits checkLimits;
  std::size_t maxConnections = 0;  // 0: as many as the descriptor limit leaves room for
  std::size_t maxBodyBytes = 4 * 1024 * 1024;
  std::size_t maxBodyMemory = 256 * 1024 * 1024;  // all bodies being read or handled at once
  std::string sessionKeyFile;  // empty: SessionKey::defaultPath
  // Load balancers whose X-Forwarded-For names the client (login limits count per client).
  std::vector<std::string> trustedProxies;
  std::size_t maxHeaderBytes = 16 * 1024;
  std::chrono::milliseconds requestTimeout{10000};
  HashCost hashCost = HashCost::Interactive;
  bool accessLog = true;
  std::string accessLogFile;  // empty: access lines go to standard error with the rest
  // Answers kept in memory (recent list, level bodies, sessions), kept fresh across processes.
  bool cache = true;
  std::size_t cacheLevelBytes = 64 * 1024 * 1024;
  HandlerConfig handler;
};

class HttpServer {
 public:
  // Opens the database (creating its tables) and binds the address; throws on failure.
  HttpServer(ServerOptions options, const Log& log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  unsigned short port() const { return port_; }
  std::size_t connectionCap() const { return slots_.capacity(); }
  int ioThreads() const { return ioThreads_; }
  const std::string& sessionKeyFile() const { return sessionKeyFile_; }
  void start();
  // Serves until SIGINT or SIGTERM; SIGHUP reopens the access log file (after a rotation).
  void runUntilSignalled();
  void stop();

 private:
  void stopContexts();
  boost::asio::awaitable<void> acceptLoop();
  boost::asio::awaitable<void> serve(std::shared_ptr<boost::beast::tcp_stream> stream, std::uint64_t slot);
  boost::asio::io_context& nextContext();

  ServerOptions options_;
  const Log& log_;
  // Declared first so they are destroyed last: pending work of the pools still refers to them.
  // The first also accepts and watches signals.
  std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
  std::size_t nextContext_ = 0;
  std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> keepRunning_;
  std::unique_ptr<DbPool> db_;
  std::unique_ptr<HashPool> hasher_;
  std::unique_ptr<WalCheckpointer> checkpointer_;
  std::unique_ptr<ChangeFeed> feed_;
  std::unique_ptr<HotCache> cache_;
  std::unique_ptr<UploadQueue> uploads_;
  std::unique_ptr<CheckPool> checks_;
  std::unique_ptr<RequestHandler> handler_;
  boost::asio::ip::tcp::acceptor acceptor_;
  unsigned short port_ = 0;
  int ioThreads_ = 1;
  std::string sessionKeyFile_;
  ConnectionSlots slots_;
  BodyBudget bodies_;
  std::vector<std::thread> threads_;
  bool stopped_ = false;
};

}  // namespace voltea::server
