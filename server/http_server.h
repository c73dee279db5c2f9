#pragma once
// The asynchronous HTTP front: a few I/O threads run every connection as a coroutine, so a slow
// or idle client holds no thread. Each request has one deadline for reading, handling and writing.

#include <utility>  // before asio: its awaitable.hpp uses std::exchange

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "change_feed.h"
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
  int ioThreads = 2;
  int dbThreads = 4;
  int hashThreads = 2;
  std::size_t maxBodyBytes = 4 * 1024 * 1024;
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
  void start();
  // Serves until SIGINT or SIGTERM; SIGHUP reopens the access log file (after a rotation).
  void runUntilSignalled();
  void stop();

 private:
  boost::asio::awaitable<void> acceptLoop();
  boost::asio::awaitable<void> serve(boost::asio::ip::tcp::socket socket);

  ServerOptions options_;
  const Log& log_;
  // Declared first so it is destroyed last: pending work of the pools still refers to it.
  boost::asio::io_context ioc_;
  std::unique_ptr<DbPool> db_;
  std::unique_ptr<HashPool> hasher_;
  std::unique_ptr<WalCheckpointer> checkpointer_;
  std::unique_ptr<ChangeFeed> feed_;
  std::unique_ptr<HotCache> cache_;
  std::unique_ptr<UploadQueue> uploads_;
  std::unique_ptr<RequestHandler> handler_;
  boost::asio::ip::tcp::acceptor acceptor_;
  unsigned short port_ = 0;
  std::vector<std::thread> threads_;
  bool stopped_ = false;
};

}  // namespace voltea::server
