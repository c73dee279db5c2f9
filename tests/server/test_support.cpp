/*
 * Gives the server tests throwaway databases, a server running inside the test process and a small
 * blocking HTTP client. A test creates a TestDatabase for one of the names from backends(), passes
 * its URL to a RunningServer and sends requests to that server's port; the request helpers all go
 * through exchange(), with a new connection each time. The database has to outlive the servers
 * using it, since its destructor deletes the files or drops the database. VOLTEA_TEST_PG_URL
 * decides whether PostgreSQL takes part, and must stay set until cleanup.
 */
#include "test_support.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "sql_connection.h"

namespace voltea::server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

std::vector<std::string> backends() {
  std::vector<std::string> names{"sqlite"};
  if (std::getenv("VOLTEA_TEST_PG_URL")) names.push_back("postgres");
  return names;
}

namespace {
// The name depends on the URL alone, so servers on one database find the same key, and
// ~TestDatabase can work out the path again to delete it.
std::string sharedKeyFile(const std::string& databaseUrl) {
  return (std::filesystem::temp_directory_path() /
          ("voltea-test-" + std::to_string(std::hash<std::string>{}(databaseUrl)) + ".key"))
      .string();
}

std::string randomSuffix() {
  static std::mt19937_64 rng{std::random_device{}()};
  return std::to_string(rng());
}
}  // namespace

// Sets either dir_ or pgName_, and the destructor tells from the one that is not empty what to
// clean up.
TestDatabase::TestDatabase(const std::string& backend) : backend_(backend) {
  if (backend == "sqlite") {
    dir_ = (std::filesystem::temp_directory_path() / ("voltea-server-test-" + randomSuffix())).string();
    std::filesystem::create_directories(dir_);
    url_ = "sqlite:" + dir_ + "/levels.db";
    return;
  }
  const char* base = std::getenv("VOLTEA_TEST_PG_URL");  // postgresql://user@host:port
  pgName_ = "voltea_test_" + randomSuffix();
  // CREATE DATABASE has to be sent from a connection to some existing database, here "postgres".
  // The destructor does the same, as a database cannot be dropped from within.
  auto admin = openConnection(std::string(base) + "/postgres");
  admin->execScript("CREATE DATABASE " + pgName_);
  url_ = std::string(base) + "/" + pgName_;
}

TestDatabase::~TestDatabase() {
  try {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    if (!pgName_.empty()) {
      auto admin = openConnection(std::string(std::getenv("VOLTEA_TEST_PG_URL")) + "/postgres");
      // FORCE ends connections still open to the database, which would otherwise make the drop
      // fail.
      admin->execScript("DROP DATABASE IF EXISTS " + pgName_ + " WITH (FORCE)");
      std::filesystem::remove(sharedKeyFile(url_));
    }
  } catch (const std::exception& e) {
    // An exception leaving a destructor would end the whole test program, so it is reported as a
    // failure of the test instead.
    ADD_FAILURE() << "cleaning up the test database: " << e.what();
  }
}

namespace {
HttpAnswer exchange(unsigned short port, http::verb method, const std::string& target, const std::string& body,
                    const std::string& source = {}, const std::string& forwardedFor = {}) {
  asio::io_context ioc;
  beast::tcp_stream stream(ioc);
  stream.expires_after(std::chrono::seconds(30));
  if (!source.empty()) {
    // Any 127.x.y.z reaches the loopback server: each stands for another client address.
    stream.socket().open(asio::ip::tcp::v4());
    // Port 0 lets the system choose the source port; only the address matters.
    stream.socket().bind(asio::ip::tcp::endpoint(asio::ip::make_address(source), 0));
  }
  stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  http::request<http::string_body> req{method, target, 11};
  req.set(http::field::host, "127.0.0.1");
  if (!forwardedFor.empty()) req.set("X-Forwarded-For", forwardedFor);
  if (method == http::verb::post) {
    req.set(http::field::content_type, "application/x-www-form-urlencoded");
    req.body() = body;
    // Sets Content-Length from the body, so it must come after the body is assigned.
    req.prepare_payload();
  }
  http::write(stream, req);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Raised because Beast's default limit would cut off a very large answer with an error.
  parser.body_limit(64 * 1024 * 1024);
  http::read(stream, buffer, parser);
  auto& res = parser.get();
  return {res.result_int(), res.body(), std::string(res[http::field::content_type])};
}
}  // namespace

HttpAnswer httpGet(unsigned short port, const std::string& target) {
  return exchange(port, http::verb::get, target, "");
}

HttpAnswer httpPost(unsigned short port, const std::string& target, const std::string& body) {
  return exchange(port, http::verb::post, target, body);
}

HttpAnswer httpPostFrom(const std::string& source, unsigned short port, const std::string& target,
                        const std::string& body, const std::string& forwardedFor) {
  return exchange(port, http::verb::post, target, body, source, forwardedFor);
}

std::string encode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // unsigned char matters: a negative char is undefined for isalnum and would give a negative
  // index into hex. The byte 0xC3 becomes %C3, a space %20.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

ServerOptions RunningServer::testOptions() {
  ServerOptions options;
  // The system picks a free port, so several servers can run at once; tests ask port() for the
  // number.
  options.port = 0;
  options.hashCost = HashCost::Minimal;
  options.ioThreads = 2;
  options.dbThreads = 2;
  options.hashThreads = 1;
  return options;
}

// options is a copy, so filling in the database and key file leaves the caller's own unchanged.
// Both must be set before HttpServer is made from them.
RunningServer::RunningServer(const std::string& databaseUrl, ServerOptions options) {
  options.database = databaseUrl;
  // Servers of one test database share one key, as a cluster would; SQLite keeps it beside the file.
  if (options.sessionKeyFile.empty() && databaseUrl.rfind("sqlite:", 0) != 0) {
    options.sessionKeyFile = sharedKeyFile(databaseUrl);
  }
  server_ = std::make_unique<HttpServer>(options, log_);
  server_->start();
}

RunningServer::~RunningServer() { server_->stop(); }

}  // namespace voltea::server::testing
