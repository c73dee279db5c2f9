// Replay checks of uploads: the CPU time of one check of a typical user level (60 s at 60 fps,
// a floor along it and obstacles overhead), and the recent list's rate from an in-process
// server while 0 or 4 such checks run all the time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "http_server.h"
#include "replay_check.h"
#include "storage/level_line.h"
#include "typical_level.h"

namespace {

using namespace voltea;
using namespace voltea::server;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

using bench::typicalLevel;
using bench::TypicalLevel;

void BM_CheckTypicalLevel(benchmark::State& state) {
  const TypicalLevel& level = typicalLevel();
  if (level.replay.finishFrame == 0) return state.SkipWithError("the typical level is not finished without input");
  const std::string field = encodeLine(writeReplay(level.replay));
  ReplayChecker checker;
  ReplayCheck result;
  for (auto _ : state) {
    result = checker.check(level.transport, field);
    benchmark::DoNotOptimize(result);
  }
  if (result.verdict != ReplayVerdict::Finished) return state.SkipWithError(("not finished: " + result.why).c_str());
  state.counters["frames"] = static_cast<double>(result.frames);
  state.counters["check_cpu_ms"] = result.cpuSeconds * 1000;
}
BENCHMARK(BM_CheckTypicalLevel)->Unit(benchmark::kMillisecond)->MinTime(2);

// One keep-alive connection of a client.
class Client {
 public:
  explicit Client(unsigned short port) : stream_(ioc_) {
    stream_.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  }
  std::string send(http::verb method, const std::string& target, const std::string& body = {}) {
    http::request<http::string_body> req{method, target, 11};
    req.set(http::field::host, "127.0.0.1");
    if (method == http::verb::post) {
      req.set(http::field::content_type, "application/x-www-form-urlencoded");
      req.body() = body;
      req.prepare_payload();
    }
    http::write(stream_, req);
    http::response<http::string_body> res;
    http::read(stream_, buffer_, res);
    return res.body();
  }

 private:
  asio::io_context ioc_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
};

// A server with an account and a few levels, and `checks` clients sending the typical level
// with a run cut one frame short: each is played to its end and refused, so nothing is stored
// and the recent list stays as it was.
struct LoadedServer {
  explicit LoadedServer(int checks) {
    dir = std::filesystem::temp_directory_path() / ("voltea-check-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ServerOptions options;
    options.port = 0;
    options.database = "sqlite:" + (dir / "levels.db").string();
    options.hashCost = HashCost::Minimal;
    options.accessLog = false;
    options.checkThreads = 4;
    options.checkLimits.idleOnly = true;  // as the server's command line has it
    options.requestTimeout = std::chrono::milliseconds(60000);
    server = std::make_unique<HttpServer>(options, log);
    server->start();
    Client setup(server->port());
    setup.send(http::verb::post, "/alv/accounts/registerQVAccount.php", "userName=Ana&password=pw&email=a%40b.c&orvant=1");
    std::string ids = setup.send(http::verb::post, "/alv/accounts/loginQVAccount.php", "userName=Ana&password=pw");
    auto comma = ids.find(',');
    std::string session = "&accountID=" + ids.substr(0, comma) + "&userId=" + ids.substr(comma + 1);
    const TypicalLevel& level = typicalLevel();
    std::string encoded = bench::formEncoded(level.transport);
    for (int i = 0; i < 100; ++i)
      setup.send(http::verb::post, "/alv/subirlevel.php",
                 "levelname=Nivel" + std::to_string(i) + "&contenido=" + encoded + session + "&orvant=1&version=13");
    Replay cut = level.replay;
    cut.finishFrame -= 1;
    std::string upload = "levelname=Corto&contenido=" + encoded + session + "&orvant=1&version=13&replay=" +
                         bench::formEncoded(encodeLine(writeReplay(cut)));
    for (int i = 0; i < checks; ++i)
      checkers.emplace_back([this, upload] {
        Client c(server->port());
        while (!stopping) {
          c.send(http::verb::post, "/alv/subirlevel.php", upload);
          ++checksDone;
        }
      });
  }
  ~LoadedServer() {
    stopping = true;
    for (auto& t : checkers) t.join();
    server->stop();
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  Log log{false};
  std::unique_ptr<HttpServer> server;
  std::atomic<bool> stopping{false};
  std::atomic<long> checksDone{0};
  std::vector<std::thread> checkers;
};

std::unique_ptr<LoadedServer> loaded;

void BM_RecentListWhileChecking(benchmark::State& state) {
  if (state.thread_index() == 0) loaded = std::make_unique<LoadedServer>(static_cast<int>(state.range(0)));
  // Threads meet at the start of the loop, after the set-up above.
  std::unique_ptr<Client> client;
  long checksBefore = 0;
  for (auto _ : state) {
    if (!client) {
      client = std::make_unique<Client>(loaded->server->port());
      checksBefore = loaded->checksDone;
    }
    std::string list = client->send(http::verb::get, "/alv/game/online_levels.php?version=13");
    if (list.empty()) state.SkipWithError("empty list");
  }
  state.SetItemsProcessed(state.iterations());
  client.reset();
  if (state.thread_index() == 0) {
    state.counters["checks_done"] = static_cast<double>(loaded->checksDone - checksBefore);
  }
}
BENCHMARK(BM_RecentListWhileChecking)->Arg(0)->Arg(4)->Threads(8)->UseRealTime()->MinTime(5);

}  // namespace

BENCHMARK_MAIN();
