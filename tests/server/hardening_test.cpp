// Limits that keep slow or hostile clients from starving the others.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <thread>

#include "test_support.h"

using namespace voltea::server;
using namespace voltea::server::testing;
namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// Connects with a blocking call and throws on failure. The io_context is never run, but it must
// outlive the socket.
tcp::socket connectTo(asio::io_context& ioc, unsigned short port) {
  tcp::socket socket(ioc);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  return socket;
}

// Reads until the server closes the connection (or a read fails); returns what arrived.
std::string readUntilClosed(tcp::socket& socket) {
  // There is no time limit here: the call returns only once the server closes or the connection
  // breaks, so callers rely on the server to end it. A failed read delivers no bytes, so leaving
  // before the append loses nothing.
  std::string data;
  char buf[4096];
  boost::system::error_code ec;
  for (;;) {
    std::size_t n = socket.read_some(asio::buffer(buf), ec);
    if (ec) break;
    data.append(buf, n);
  }
  return data;
}

class Hardening : public ::testing::Test {
 protected:
  TestDatabase db{"sqlite"};
};

TEST_F(Hardening, OversizedBodyIsRefusedBeforeItIsSent) {
  ServerOptions options = RunningServer::testOptions();
  options.maxBodyBytes = 64 * 1024;
  RunningServer server(db.url(), options);
  asio::io_context ioc;
  tcp::socket socket = connectTo(ioc, server.port());
  std::string head =
      "POST /alv/subirlevel.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: 100000000\r\n\r\n";
  asio::write(socket, asio::buffer(head));
  auto started = Clock::now();
  std::string answer = readUntilClosed(socket);  // no body byte was sent
  // A server that waited for the announced 100000000 bytes would keep the read above hanging; the
  // refusal has to rest on the header alone.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
  EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;

  // A body just under the cap is read and answered.
  std::string body(60 * 1024, 'a');
  // 60 KiB is below the cap of 64 KiB. The -4 is the upload's own answer, so the body got past the
  // size check.
  EXPECT_EQ(httpPost(server.port(), "/alv/subirlevel.php", body).body, "-4");
}

TEST_F(Hardening, ChunkedBodyOverTheCapIsCutOff) {
  ServerOptions options = RunningServer::testOptions();
  options.maxBodyBytes = 8 * 1024;
  RunningServer server(db.url(), options);
  asio::io_context ioc;
  tcp::socket socket = connectTo(ioc, server.port());
  std::string chunk(4096, 'a');
  std::string request = "POST /alv/subirlevel.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
  char size[16];
  // Chunk sizes are written in hexadecimal: 4096 becomes 1000.
  std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
  // Four chunks make 16384 bytes against a cap of 8192, so the third one crosses it. No length is
  // announced, so the server can only find out by counting. The closing zero chunk is never sent:
  // the answer must come before the request is complete.
  for (int i = 0; i < 4; ++i) request += size + chunk + "\r\n";
  boost::system::error_code ec;
  // The server may answer and close while this is still writing, so an error here is accepted; the
  // answer read next decides.
  asio::write(socket, asio::buffer(request), ec);
  EXPECT_EQ(readUntilClosed(socket).rfind("HTTP/1.1 413", 0), 0u);
}

TEST_F(Hardening, OversizedHeaderIsRefused) {
  RunningServer server(db.url());
  asio::io_context ioc;
  tcp::socket socket = connectTo(ioc, server.port());
  std::string request = "GET / HTTP/1.1\r\nHost: x\r\nX-Junk: " + std::string(64 * 1024, 'j') + "\r\n\r\n";
  boost::system::error_code ec;
  asio::write(socket, asio::buffer(request), ec);
  EXPECT_EQ(readUntilClosed(socket).rfind("HTTP/1.1 431", 0), 0u);
}

// More trickling clients than I/O threads: a fresh client is still answered at once, and the
// deadline for the whole request closes the trickling ones although each keeps sending.
TEST_F(Hardening, SlowClientsNeitherBlockOthersNorStayForever) {
  ServerOptions options = RunningServer::testOptions();
  options.ioThreads = 2;
  options.requestTimeout = std::chrono::milliseconds(1500);
  RunningServer server(db.url(), options);

  constexpr int kSlowClients = 64;
  asio::io_context ioc;
  std::vector<tcp::socket> slow;
  for (int i = 0; i < kSlowClients; ++i) {
    slow.push_back(connectTo(ioc, server.port()));
    // The blank line that would end the header is missing, so the server has to keep waiting for
    // more.
    asio::write(slow.back(), asio::buffer(std::string("GET / HTTP/1.1\r\nHost: x\r\n")));
  }
  std::atomic<bool> stop{false};
  std::atomic<int> closedByServer{0};
  std::thread trickler([&] {
    // One header byte per client every 100 ms: never a complete request.
    while (!stop) {
      for (auto& s : slow) {
        // A closed socket is skipped from then on, so each client is counted at most once and the
        // count can reach exactly kSlowClients.
        if (!s.is_open()) continue;
        boost::system::error_code ec;
        asio::write(s, asio::buffer("X", 1), ec);
        // The server's close shows up here as a failed write, possibly a round late, since the
        // first byte sent after the close can still be accepted locally.
        if (ec) {
          s.close();
          ++closedByServer;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });

  // Long enough for the trickling to be under way, and well below the 1500 ms deadline, so the
  // slow clients still hold their connections when the fresh one asks.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto started = Clock::now();
  auto answer = httpGet(server.port(), "/alv/game/online_levels.php?version=13");
  auto took = Clock::now() - started;
  EXPECT_EQ(answer.status, 200u);
  EXPECT_LT(took, std::chrono::seconds(1));

  // Well past the deadline every trickling connection has been closed by the server.
  auto deadline = Clock::now() + std::chrono::seconds(6);
  while (closedByServer < kSlowClients && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Set before the join, or the thread would loop forever. The join must come before the sockets
  // and counters it uses go out of scope.
  stop = true;
  trickler.join();
  EXPECT_EQ(closedByServer, kSlowClients);
}

TEST_F(Hardening, IdleKeepAliveConnectionIsClosedAfterTheDeadline) {
  ServerOptions options = RunningServer::testOptions();
  options.requestTimeout = std::chrono::milliseconds(500);
  RunningServer server(db.url(), options);
  asio::io_context ioc;
  tcp::socket socket = connectTo(ioc, server.port());
  auto started = Clock::now();
  // Nothing is ever sent on this connection, so the deadline has to run even before a first
  // request.
  readUntilClosed(socket);
  auto took = Clock::now() - started;
  // Less than the full 500 ms, because the server may start its clock before this side reads
  // started.
  EXPECT_GE(took, std::chrono::milliseconds(400));
  EXPECT_LT(took, std::chrono::seconds(3));
}

}  // namespace
