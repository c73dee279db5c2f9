// Answers served from memory are written as bytes made once: they must be the very answer the
// database path gives, and connections must go on (or end) as the request asked.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "test_support.h"

using namespace voltea::server;
using namespace voltea::server::testing;
namespace asio = boost::asio;

namespace {

// A raw connection: whole answers as bytes, several requests on one connection.
class RawClient {
 public:
  explicit RawClient(unsigned short port) : socket_(ioc_) {
    socket_.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  }
  void send(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
  // One answer with a Content-Length body; empty when the server closed the connection.
  std::string answer() {
    boost::system::error_code ec;
    for (;;) {
      auto end = pending_.find("\r\n\r\n");
      if (end != std::string::npos) {
        auto at = pending_.find("Content-Length: ");
        // Without the header, find gives npos, which is not below end, so the length is 0; the
        // same test ignores a match beyond this answer's head. 16 is the length of
        // "Content-Length: ", and stoul stops at the line end.
        std::size_t length = at < end ? std::stoul(pending_.substr(at + 16)) : 0;
        // The 4 is the blank line that ends the head. Until the whole body has arrived the loop
        // reads on.
        if (pending_.size() >= end + 4 + length) {
          std::string one = pending_.substr(0, end + 4 + length);
          pending_.erase(0, one.size());
          return one;
        }
      }
      char chunk[4096];
      std::size_t n = socket_.read_some(asio::buffer(chunk), ec);
      if (ec) return {};
      pending_.append(chunk, n);
    }
  }
  // Blocks until a byte or the end of the connection comes. It reads the socket and not pending_,
  // so call it after answer() has taken the whole response.
  bool closedByServer() {
    boost::system::error_code ec;
    char byte;
    socket_.read_some(asio::buffer(&byte, 1), ec);
    return ec == asio::error::eof || ec == asio::error::connection_reset;
  }

 private:
  // Declared before socket_, which is built on it and must be destroyed first.
  asio::io_context ioc_;
  asio::ip::tcp::socket socket_;
  // Bytes read beyond the current answer wait here for the next answer() call; two answers to
  // requests sent together can arrive in one read.
  std::string pending_;
};

// extra must be whole header lines, each with its own line end, because the last "\r\n" added here
// closes the head.
std::string get(const std::string& target, const std::string& extra = {}, const std::string& version = "1.1") {
  return "GET " + target + " HTTP/" + version + "\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

class KeptAnswers : public ::testing::TestWithParam<std::string> {
 protected:
  // Leaves one account, one level "Uno" and their ids for the tests. Login answers
  // "accountId,userId", hence the cut at the comma.
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    server_ = std::make_unique<RunningServer>(db_->url());
    port_ = server_->port();
    ASSERT_EQ(httpPost(port_, "/alv/accounts/registerQVAccount.php", "userName=ana&password=pw&email=e&orvant=1").body,
              "1");
    std::string session = httpPost(port_, "/alv/accounts/loginQVAccount.php", "userName=ana&password=pw").body;
    accountId_ = session.substr(0, session.find(','));
    userId_ = session.substr(session.find(',') + 1);
    upload("Uno");
    levelId_ = httpGet(port_, "/alv/game/online_levels.php?version=13").body;
    // A list entry reads id:name:author|, so the text before the first colon is the id of "Uno",
    // the only level so far.
    levelId_ = levelId_.substr(0, levelId_.find(':'));
  }
  // A failed ASSERT here returns from upload() only; the calling test goes on. The content decodes
  // to MQ==;MA==, which the tests look for later.
  void upload(const std::string& name) {
    ASSERT_EQ(httpPost(port_, "/alv/subirlevel.php",
                       "levelname=" + name + "&contenido=MQ%3D%3D%3BMA%3D%3D&accountID=" + accountId_ +
                           "&userId=" + userId_ + "&orvant=1&version=13")
                  .body,
              "1");
  }
  // Declared before server_ so that it is destroyed after it: the server stops before its database
  // is removed.
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<RunningServer> server_;
  unsigned short port_ = 0;
  std::string accountId_, userId_, levelId_;
};

// Each target is asked for twice on one connection, and the two answers are compared whole,
// headers included.
TEST_P(KeptAnswers, AreTheSameBytesAsTheDatabaseAnswerOnOneConnection) {
  const std::string targets[] = {"/alv/game/online_levels.php?version=13", "/alv/game/levels/" + levelId_,
                                 "/?accountID=" + accountId_ + "&userID=" + userId_};
  upload("Dos");  // the recent list read in SetUp no longer holds
  RawClient client(port_);
  for (const auto& target : targets) {
    client.send(get(target));
    std::string fromDatabase = client.answer();
    client.send(get(target));
    std::string fromMemory = client.answer();
    ASSERT_FALSE(fromDatabase.empty()) << target;
    EXPECT_EQ(fromMemory, fromDatabase) << target;
    EXPECT_EQ(fromDatabase.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << fromDatabase;
  }
  // Two requests sent at once are answered in order.
  client.send(get(targets[1]) + get(targets[0]));
  // The level was asked for first and the list second, so the level body must come out first.
  EXPECT_NE(client.answer().find("MQ==;MA=="), std::string::npos);
  EXPECT_NE(client.answer().find(":Uno:ana|"), std::string::npos);
}

// HTTP/1.1 keeps a connection open unless told to close, while 1.0 closes by default. The 1.0 case
// therefore expects no particular header, only the end of the connection.
TEST_P(KeptAnswers, EndTheConnectionWhenTheRequestAsksForIt) {
  const std::string recent = "/alv/game/online_levels.php?version=13";
  httpGet(port_, recent);  // now kept
  struct Case {
    std::string request;
    std::string connectionHeader;
  } cases[] = {
      {get(recent, "Connection: close\r\n"), "Connection: close\r\n"},
      {get(recent, {}, "1.0"), ""},
  };
  for (const auto& c : cases) {
    RawClient client(port_);
    client.send(c.request);
    std::string answer = client.answer();
    EXPECT_NE(answer.find(":Uno:ana|"), std::string::npos) << c.request;
    if (!c.connectionHeader.empty()) EXPECT_NE(answer.find(c.connectionHeader), std::string::npos) << answer;
    EXPECT_TRUE(client.closedByServer()) << c.request;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, KeptAnswers, ::testing::ValuesIn(backends()), BackendName());

}  // namespace
