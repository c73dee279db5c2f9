// Work per client stays bounded: connections below the descriptor limit, bytes held in bodies,
// passwords waiting to be hashed, and a deadline that covers the handling.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <latch>
#include <mutex>
#include <regex>
#include <thread>

#include "command_line.h"
#include "level_store.h"
#include "test_support.h"

using namespace voltea::server;
using namespace voltea::server::testing;
namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kLogin = "/alv/accounts/loginQVAccount.php";
const std::string kRecent = "/alv/game/online_levels.php?version=13";
const std::string kHalfSent = "POST /alv/subirlevel.php HTTP/1.1\r\nHost: x\r\nContent-Len";

tcp::socket connectTo(asio::io_context& ioc, unsigned short port) {
  tcp::socket socket(ioc);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  return socket;
}

// Connections the server has closed (a read sees the end), without waiting on open ones.
int closedByServer(std::vector<tcp::socket>& sockets) {
  int closed = 0;
  for (auto& s : sockets) {
    s.non_blocking(true);
    char byte;
    boost::system::error_code ec;
    s.read_some(asio::buffer(&byte, 1), ec);
    if (ec && ec != asio::error::would_block) ++closed;
  }
  return closed;
}

// Waits (a few seconds at most) until the server has closed `count` of the sockets.
int waitUntilClosed(std::vector<tcp::socket>& sockets, int count) {
  int closed = 0;
  for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
    closed = closedByServer(sockets);
    if (closed >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return closed;
}

std::string statusLine(tcp::socket& socket) {
  std::string data;
  char buf[512];
  boost::system::error_code ec;
  while (data.find("\r\n") == std::string::npos) {
    std::size_t n = socket.read_some(asio::buffer(buf), ec);
    if (ec) break;
    data.append(buf, n);
  }
  return data.substr(0, data.find("\r\n"));
}

class BoundedWork : public ::testing::Test {
 protected:
  TestDatabase db{"sqlite"};
};

TEST_F(BoundedWork, DefaultsFollowTheMachine) {
  RunningServer server(db.url());
  EXPECT_LT(server.server().connectionCap(), ConnectionSlots::descriptorLimit());
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  ServerOptions options = RunningServer::testOptions();
  options.ioThreads = 0;
  RunningServer automatic(db.url(), options);
  EXPECT_EQ(automatic.server().ioThreads(), CPU_COUNT(&set));

  struct Case {
    rlim_t limit;
    std::size_t asked, cap;
  };
  for (Case c : {Case{1024, 0, 944}, Case{1024, 100, 100}, Case{1024, 5000, 944}, Case{100, 0, 50}})
    EXPECT_EQ(ConnectionSlots::capFor(c.limit, 4, c.asked), c.cap) << c.limit << " " << c.asked;
}

// Every slot held by a request that never ends: the longest waiting give way to newcomers.
TEST_F(BoundedWork, FreshClientIsServedWhileHalfSentRequestsHoldEverySlot) {
  ServerOptions options = RunningServer::testOptions();
  options.maxConnections = 100;
  RunningServer server(db.url(), options);
  asio::io_context ioc;
  std::vector<tcp::socket> held;
  for (int i = 0; i < 400; ++i) {
    held.push_back(connectTo(ioc, server.port()));
    asio::write(held.back(), asio::buffer(kHalfSent));
  }
  // Once the server has taken them all in, only the newest hold slots.
  EXPECT_EQ(waitUntilClosed(held, 300), 300);
  auto started = Clock::now();
  auto answer = httpGet(server.port(), kRecent);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
  EXPECT_EQ(answer.status, 200u);
  EXPECT_EQ(waitUntilClosed(held, 301), 301);  // the newcomer took the longest waiting slot
}

// The same through the executable with a small descriptor limit: accept never runs out.
TEST_F(BoundedWork, AcceptNeverRunsOutOfDescriptors) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit files{256, 256};
    ::setrlimit(RLIMIT_NOFILE, &files);
    ::dup2(out[1], 2);
    ::close(out[0]);
    std::string database = db.url();
    ::execl(VOLTEA_SERVER_PATH, VOLTEA_SERVER_PATH, "--listen", "127.0.0.1:0", "--db", database.c_str(),
            "--password-cost", "minimal", "--no-access-log", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::mutex mutex;
  std::string log;
  std::thread reader([&] {
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) {
      std::lock_guard lock(mutex);
      log.append(buf, static_cast<std::size_t>(n));
    }
  });
  unsigned short port = 0;
  std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
  for (auto until = Clock::now() + std::chrono::seconds(20); port == 0 && Clock::now() < until;) {
    {
      std::lock_guard lock(mutex);
      std::smatch m;
      if (std::regex_search(log, m, listening)) port = static_cast<unsigned short>(std::stoi(m[1]));
    }
    if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (port != 0) {
    asio::io_context ioc;
    std::vector<tcp::socket> held;
    for (int i = 0; i < 600; ++i) {
      held.push_back(connectTo(ioc, port));
      asio::write(held.back(), asio::buffer(kHalfSent));
    }
    EXPECT_GE(waitUntilClosed(held, 600 - 176), 600 - 176);  // 176: 256 less room for the database
    auto started = Clock::now();
    auto answer = httpGet(port, kRecent);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(answer.status, 200u);
  }
  ::kill(child, SIGTERM);
  int status = 0;
  ::waitpid(child, &status, 0);
  reader.join();
  ::close(out[0]);
  ASSERT_NE(port, 0) << log;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  EXPECT_EQ(log.find("accept failed"), std::string::npos) << log;
}

TEST_F(BoundedWork, BodiesTogetherStayWithinTheirMemory) {
  ServerOptions options = RunningServer::testOptions();
  options.maxBodyBytes = 600 * 1024;
  options.maxBodyMemory = 900 * 1024;
  RunningServer server(db.url(), options);
  std::string head = "POST /alv/subirlevel.php HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(500 * 1024) +
                     "\r\n";
  asio::io_context ioc;
  // "100 Continue" comes once the first body's share is taken; the second would pass the total.
  tcp::socket first = connectTo(ioc, server.port());
  asio::write(first, asio::buffer(head + "Expect: 100-continue\r\n\r\n"));
  ASSERT_EQ(statusLine(first), "HTTP/1.1 100 Continue");
  asio::write(first, asio::buffer(std::string("version=1")));
  tcp::socket second = connectTo(ioc, server.port());
  asio::write(second, asio::buffer(head + "\r\nversion=1"));
  EXPECT_EQ(statusLine(second), "HTTP/1.1 503 Service Unavailable");

  first.close();  // its share comes back once the server sees it gone
  std::string body = "version=1&" + std::string(500 * 1024 - 10, 'a');
  HttpAnswer third;
  for (auto until = Clock::now() + std::chrono::seconds(3); Clock::now() < until;) {
    third = httpPost(server.port(), "/alv/subirlevel.php", body);
    if (third.status != 503) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(third.status, 200u);
  EXPECT_EQ(third.body, "-4");
}

struct Timed {
  HttpAnswer answer;
  Clock::duration took{};
};

// Many logins at once, each timed from the moment all of them are sent.
std::vector<Timed> loginFlood(unsigned short port, int count) {
  std::vector<Timed> results(count);
  std::latch go(count);
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([&, i] {
      go.arrive_and_wait();
      auto started = Clock::now();
      results[i].answer = httpPost(port, kLogin, "userName=Ana&password=wrong" + std::to_string(i));
      results[i].took = Clock::now() - started;
    });
  }
  for (auto& t : threads) t.join();
  return results;
}

std::int64_t storedAttempts(const std::string& url) {
  LevelStore store(openConnection(url));
  return std::stoll(*store.connection().query("SELECT COUNT(*) FROM login_attempts", {}).at(0).at(0));
}

TEST_F(BoundedWork, FullHashingQueueAnswers503AtOnce) {
  ServerOptions options = RunningServer::testOptions();
  options.hashCost = HashCost::Interactive;  // slow enough to queue
  options.hashThreads = 1;
  options.hashQueue = 2;
  RunningServer server(db.url(), options);
  ASSERT_EQ(httpPost(server.port(), "/alv/accounts/registerQVAccount.php", "userName=Ana&password=pw&email=e").body,
            "1");
  int busy = 0, refused = 0;
  Clock::duration slowestBusy{}, slowestChecked{};
  for (const Timed& t : loginFlood(server.port(), 16)) {
    if (t.answer.status == 503) {
      ++busy;
      slowestBusy = std::max(slowestBusy, t.took);
    } else {
      EXPECT_EQ(t.answer.body, "-1");
      ++refused;
      slowestChecked = std::max(slowestChecked, t.took);
    }
  }
  EXPECT_GT(busy, 0);
  // Refused without waiting for a hashing thread.
  EXPECT_LT(slowestBusy, slowestChecked);
  EXPECT_LT(slowestBusy, std::chrono::seconds(2));
  // A login that was never checked counts as no failure.
  EXPECT_EQ(storedAttempts(db.url()), refused);
}

TEST_F(BoundedWork, DeadlineCoversTheHandlingDuringAHashingFlood) {
  ServerOptions options = RunningServer::testOptions();
  options.hashCost = HashCost::Interactive;
  options.hashThreads = 1;
  options.hashQueue = 1000;
  options.requestTimeout = std::chrono::milliseconds(1000);
  RunningServer server(db.url(), options);
  ASSERT_EQ(httpPost(server.port(), "/alv/accounts/registerQVAccount.php", "userName=Ana&password=pw&email=e").body,
            "1");
  int late = 0, refused = 0;
  // Enough logins that, checked one after another, they would take several times the bound.
  for (const Timed& t : loginFlood(server.port(), 80)) {
    EXPECT_LT(t.took, std::chrono::seconds(3));
    if (t.answer.status == 503) ++late;
    if (t.answer.body == "-1") ++refused;
  }
  EXPECT_GT(late, 0);
  // Work dropped at its deadline counts as no failure (a check already running when the
  // deadline passed still counts).
  auto until = Clock::now() + std::chrono::seconds(5);
  while (storedAttempts(db.url()) >= refused + late && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_LT(storedAttempts(db.url()), refused + late);
}

}  // namespace

namespace {

TEST(LimitOptions, ReachTheServer) {
  CommandLine line = parseCommandLine({"--listen", "127.0.0.1:1", "--db", "sqlite:x", "--max-connections", "100",
                                       "--hash-queue", "5", "--max-body-memory", "2048", "--session-key", "/k",
                                       "--trusted-proxy", "10.0.0.1", "--trusted-proxy", "10.0.0.2"});
  EXPECT_EQ(line.serve.maxConnections, 100u);
  EXPECT_EQ(line.serve.hashQueue, 5u);
  EXPECT_EQ(line.serve.maxBodyMemory, 2048u);
  EXPECT_EQ(line.serve.sessionKeyFile, "/k");
  EXPECT_EQ(line.serve.trustedProxies, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(line.serve.ioThreads, 0);  // one per core
  EXPECT_THROW(parseCommandLine({"--listen", "h:1", "--db", "sqlite:x", "--hash-queue", "0"}), UsageError);
  // One address per --trusted-proxy: a second word is not taken as another.
  EXPECT_THROW(parseCommandLine({"--listen", "h:1", "--db", "sqlite:x", "--trusted-proxy", "10.0.0.1", "10.0.0.2"}),
               UsageError);
}

}  // namespace
