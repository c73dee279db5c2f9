// Any request the network could bring, handled by the level server against a real SQLite
// database: the routes, the form and query decoding, and the checks of names, passwords and
// levels. No input may crash it, make it fail inside (500), or answer outside its formats.
//
// Input: the first byte picks the method; then the target up to the first line feed (path and
// query, still encoded); the rest is the body.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "change_feed.h"
#include "form.h"
#include "fuzz_check.h"
#include "hot_cache.h"
#include "level_store.h"
#include "name_key.h"
#include "request_handler.h"
#include "upload_queue.h"
#include "validation.h"

using namespace voltea::server;

namespace {

struct Server {
  Server() {
    // tmpfs when there is one: every accepted register is a durable write.
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    dir = base / ("voltea-server-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string url = "sqlite:" + (dir / "levels.db").string();
    LevelStore(openConnection(url)).createSchema();
    db = std::make_unique<DbPool>(1, [url] { return std::make_unique<LevelStore>(openConnection(url)); });
    hasher = std::make_unique<HashPool>(1, [] { return std::make_unique<PasswordHasher>(HashCost::Minimal); }, 8);
    HandlerConfig config;
    config.recentLimit = 20;
    config.searchLimit = 20;
    // The busy paths as the server runs them: answers from memory, uploads through the writer.
    feed = ChangeFeed::open(url);
    cache = std::make_unique<HotCache>(*feed, HotCache::Limits{1 << 20, 1000});
    uploads = std::make_unique<UploadQueue>(std::make_unique<LevelStore>(openConnection(url)));
    handler = std::make_unique<RequestHandler>(*db, *hasher, log, SessionKey::random(), config,
                                               HotPaths{cache.get(), uploads.get()});
    // Kept outside the server object, which is gone by the time exit handlers run.
    static char removeAtExit[4096];
    std::snprintf(removeAtExit, sizeof removeAtExit, "%s", dir.c_str());
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removeAtExit, ignored);
    });
  }
  static Server& instance() {
    static Server server;
    return server;
  }

  Reply handle(const Request& request) {
    std::optional<Reply> reply;
    std::exception_ptr error;
    ioc.restart();  // the last input ran it out of work
    boost::asio::co_spawn(ioc, handler->handle(request), [&](std::exception_ptr e, Reply r) {
      error = e;
      reply = std::move(r);
    });
    auto work = boost::asio::make_work_guard(ioc);
    while (!reply && !error) ioc.run_one();
    FUZZ_CHECK(!error);  // handle() answers every failure itself
    return std::move(*reply);
  }

  std::filesystem::path dir;
  Log log{false};
  boost::asio::io_context ioc;
  std::unique_ptr<DbPool> db;
  std::unique_ptr<HashPool> hasher;
  std::unique_ptr<ChangeFeed> feed;
  std::unique_ptr<HotCache> cache;
  std::unique_ptr<UploadQueue> uploads;
  std::unique_ptr<RequestHandler> handler;
};

std::string encodeAll(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

// "id:name:author|" records, or "-1" for a search with no match.
bool isLevelList(const std::string& body) {
  if (body == "-1") return true;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('|', start);
    if (end == std::string::npos) return false;
    std::string_view record(body.data() + start, end - start);
    std::size_t first = record.find(':');
    if (first == 0 || first == std::string_view::npos) return false;
    for (std::size_t i = 0; i < first; ++i)
      if (record[i] < '0' || record[i] > '9') return false;
    std::size_t second = record.find(':', first + 1);
    if (second == std::string_view::npos || record.find(':', second + 1) != std::string_view::npos) return false;
    if (record.find('\n') != std::string_view::npos || record.find(';') != std::string_view::npos) return false;
    start = end + 1;
  }
  return true;
}

void checkText(std::string_view text) {
  // Decoding undoes encoding, and fields never pass their bound.
  FUZZ_CHECK(percentDecode(encodeAll(text)) == text);
  FUZZ_CHECK(FormFields::parse(text, 8).size() <= 8);
  if (!isValidUtf8(text)) return;
  std::string key = nameKey(text);
  FUZZ_CHECK(isValidUtf8(key));
  if (isAcceptableUserName(text)) {
    FUZZ_CHECK(isAcceptableName(text, limits::kUserNameChars));
    FUZZ_CHECK(!hasHiddenCharacters(text) && !hasIrregularSpaces(text));
    FUZZ_CHECK(!key.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* kMethods[] = {"GET", "POST", "HEAD", "PUT"};
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  Request request;
  request.method = kMethods[data[0] % 4];
  std::size_t line = input.find('\n');
  std::string_view target = input.substr(0, line);
  if (line != std::string_view::npos) request.body = std::string(input.substr(line + 1));
  std::size_t question = target.find('?');
  request.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
  request.remote = "192.0.2." + std::to_string(data[0] / 4 % 8);

  checkText(input);

  Reply reply = Server::instance().handle(request);
  FUZZ_CHECK(reply.status == 200 || reply.status == 404 || reply.status == 405 || reply.status == 503);
  if (reply.status == 200 && request.path == "/alv/game/online_levels.php") FUZZ_CHECK(isLevelList(reply.body));
  if (reply.status == 200 && request.path == "/alv/accounts/loginQVAccount.php" && reply.body.find(',') != std::string::npos)
    FUZZ_CHECK(looksLikeSessionNumber(reply.body.substr(0, reply.body.find(','))));
  return 0;
}
