#pragma once
// Shared helpers: a database per test (SQLite file or a fresh PostgreSQL database),
// an in-process server on a free port, and a tiny blocking HTTP client.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "http_server.h"

namespace voltea::server::testing {

// "sqlite" always; "postgres" when VOLTEA_TEST_PG_URL names a server to create databases on.
std::vector<std::string> backends();

class TestDatabase {
 public:
  explicit TestDatabase(const std::string& backend);
  ~TestDatabase();
  const std::string& url() const { return url_; }

 private:
  std::string backend_;
  std::string url_;
  std::string dir_;
  std::string pgName_;
};

struct HttpAnswer {
  unsigned status = 0;
  std::string body;
  std::string contentType;
};

HttpAnswer httpGet(unsigned short port, const std::string& target);
HttpAnswer httpPost(unsigned short port, const std::string& target, const std::string& body);
// Sent from another loopback address (127.0.0.2, ...), as another client would be.
HttpAnswer httpPostFrom(const std::string& source, unsigned short port, const std::string& target,
                        const std::string& body, const std::string& forwardedFor = {});
// Percent-encodes every byte outside A-Z a-z 0-9 - . _ ~, as the game does.
std::string encode(const std::string& text);

class RunningServer {
 public:
  explicit RunningServer(const std::string& databaseUrl, ServerOptions options = testOptions());
  ~RunningServer();
  unsigned short port() const { return server_->port(); }
  const HttpServer& server() const { return *server_; }
  static ServerOptions testOptions();

 private:
  Log log_{false};
  std::unique_ptr<HttpServer> server_;
};

struct BackendName {
  std::string operator()(const ::testing::TestParamInfo<std::string>& info) const { return info.param; }
};

}  // namespace voltea::server::testing
