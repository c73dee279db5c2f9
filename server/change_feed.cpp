#include "change_feed.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace voltea::server {
namespace {

// A few reading connections of its own, so that I/O threads rarely wait for one another.
class SqliteFeed final : public ChangeFeed {
 public:
  explicit SqliteFeed(const std::string& url) {
    for (auto& probe : probes_) probe.store = std::make_unique<LevelStore>(openConnection(url));
  }

  std::optional<CacheGenerations> current() override {
    static std::atomic<unsigned> nextSlot{0};
    thread_local unsigned slot = nextSlot++;
    Probe& probe = probes_[slot % kProbes];
    std::lock_guard lock(probe.mutex);
    try {
      return probe.store->cacheGenerations();
    } catch (const DbError&) {
      return std::nullopt;  // busy or broken: answer from the database this time
    }
  }

  // The counters row is bumped inside the committing transaction: nothing to do here.
  void changedHere(unsigned) override {}

 private:
  static constexpr unsigned kProbes = 4;
  struct Probe {
    std::mutex mutex;
    std::unique_ptr<LevelStore> store;
  };
  Probe probes_[kProbes];
};

// Listens on the channel that the database's triggers notify. While the listening connection is
// down nothing can be trusted, so current() answers nothing until it is back.
class PostgresFeed final : public ChangeFeed {
 public:
  explicit PostgresFeed(std::string url) : url_(std::move(url)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (wake_ < 0) throw DbError(DbError::Kind::Other, "eventfd: " + std::string(std::strerror(errno)));
    std::string why;
    conn_ = connect(why);
    if (!conn_) {
      ::close(wake_);
      throw DbError(DbError::Kind::Other, "cannot listen for changes on PostgreSQL: " + why);
    }
    live_ = true;
    thread_ = std::thread([this] { listen(); });
  }

  ~PostgresFeed() override {
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
    thread_.join();
    if (conn_) PQfinish(conn_);
    ::close(wake_);
  }

  std::optional<CacheGenerations> current() override {
    if (!live_.load(std::memory_order_acquire)) return std::nullopt;
    return CacheGenerations{lists_.load(), removals_.load(), sessions_.load()};
  }

  void changedHere(unsigned changes) override {
    if (changes & cache_change::kLists) ++lists_;
    if (changes & cache_change::kRemovals) ++removals_;
    if (changes & cache_change::kSessions) ++sessions_;
  }

 private:
  PGconn* connect(std::string& why) {
    PGconn* conn = PQconnectdb(url_.c_str());
    if (PQstatus(conn) == CONNECTION_OK) {
      PGresult* res = PQexec(conn, "LISTEN voltea_cache");
      bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
      PQclear(res);
      if (ok) return conn;
    }
    why = conn ? PQerrorMessage(conn) : "out of memory";
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    PQfinish(conn);
    return nullptr;
  }

  void apply(std::string_view what) {
    if (what == "lists") {
      changedHere(cache_change::kLists);
    } else if (what == "removals") {
      changedHere(cache_change::kLists | cache_change::kRemovals);
    } else if (what == "users") {
      changedHere(cache_change::kLists | cache_change::kSessions);
    } else {
      changedHere(cache_change::kAll);
    }
  }

  // Waits for the socket (or the stop signal); false when stopping.
  bool wait(int fd, int timeoutMs) {
    pollfd fds[2] = {{wake_, POLLIN, 0}, {fd, POLLIN, 0}};
    ::poll(fds, fd >= 0 ? 2 : 1, timeoutMs);
    return !(fds[0].revents & POLLIN);
  }

  void listen() {
    for (;;) {
      if (!conn_) {
        if (!wait(-1, 200)) return;
        std::string why;
        conn_ = connect(why);
        if (!conn_) continue;
        // Anything may have changed while nobody listened.
        changedHere(cache_change::kAll);
        live_ = true;
      }
      // Also what libpq read along with an earlier answer.
      while (PGnotify* note = PQnotifies(conn_)) {
        apply(note->extra ? note->extra : "");
        PQfreemem(note);
      }
      if (!wait(PQsocket(conn_), -1)) return;
      if (!PQconsumeInput(conn_) || PQstatus(conn_) != CONNECTION_OK) {
        live_ = false;
        changedHere(cache_change::kAll);
        PQfinish(conn_);
        conn_ = nullptr;
      }
    }
  }

  std::string url_;
  int wake_;
  PGconn* conn_ = nullptr;
  std::atomic<bool> live_{false};
  std::atomic<std::int64_t> lists_{0}, removals_{0}, sessions_{0};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<ChangeFeed> ChangeFeed::open(const std::string& databaseUrl) {
  if (databaseUrl.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteFeed>(databaseUrl);
  return std::make_unique<PostgresFeed>(databaseUrl);
}

}  // namespace voltea::server
