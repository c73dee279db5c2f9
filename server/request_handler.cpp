/*
 * Dispatches requests to handler coroutines and answers those for levels, replays and news.
 * handle() matches the path, then the method, and turns a handler's exceptions into 503 or 500;
 * answerFromMemory() is a shortcut to try first. Handlers check the input, consult the cache where
 * it applies, and otherwise queue a job on a worker pool and await it. Refusals meant for the
 * game, such as "-2", are ordinary text replies with status 200, while bad paths, wrong methods
 * and missing records get HTTP errors.
 */
#include "request_handler.h"

#include <ctime>

#include "validation.h"

namespace voltea::server {

using boost::asio::awaitable;

namespace {

constexpr std::string_view kLevelsPrefix = "/alv/game/levels/";
constexpr std::string_view kReplaysPrefix = "/alv/game/replays/";

// Levels 7 and 9 with only 9 verified give "7:Cave:bob|9:Run:amy|verified=9". With none verified
// the trailer is left out, and no entries give an empty text.
std::string formatLevelList(const std::vector<LevelEntry>& entries) {
  std::string out;
  out.reserve(entries.size() * 48);
  for (const auto& e : entries) {
    out += std::to_string(e.id);
    out += ':';
    out += e.name;
    out += ':';
    out += e.author;
    out += '|';
  }
  // Games read only whole records, so the verified mark follows the last "|" as a list of ids.
  std::string verified;
  for (const auto& e : entries)
    if (e.verified) verified += (verified.empty() ? "" : ",") + std::to_string(e.id);
  if (!verified.empty()) out += std::string(kVerifiedTrailer) + verified;
  return out;
}

// Accepts digits only, so no sign or space. The cap of 18 digits keeps the largest value, 10^18 -
// 1, within 64 bits, which is why the loop needs no overflow test. `id` is written only on
// success.
bool parseId(std::string_view text, std::int64_t& id) {
  if (text.empty() || text.size() > 18) return false;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  id = value;
  return true;
}

}  // namespace

// The pools and the log are held by reference and the HotPaths members are raw pointers, so all of
// them must outlive this object and its running coroutines.
RequestHandler::RequestHandler(DbPool& db, HashPool& hasher, const Log& log, SessionKey sessionKey,
                               HandlerConfig config, HotPaths hot)
    : db_(db), hasher_(hasher), log_(log), sessionKey_(sessionKey), config_(config), hot_(hot) {}

awaitable<Reply> RequestHandler::handle(const Request& request) {
  const std::string& path = request.path;
  const bool get = request.method == "GET" || request.method == "HEAD";
  const bool post = request.method == "POST";
  bool busy = false;
  struct Route {
    std::string_view path;
    bool isPost;
    awaitable<Reply> (RequestHandler::*handler)(const Request&);
  };
  static const Route kRoutes[] = {
      {"/", false, &RequestHandler::checkLogin},
      {"/alv/accounts/registerQVAccount.php", true, &RequestHandler::registerAccount},
      {"/alv/accounts/loginQVAccount.php", true, &RequestHandler::logIn},
      {"/alv/accounts/logout", true, &RequestHandler::logOut},
      {"/alv/tools/account/changePassword.php", true, &RequestHandler::changePassword},
      {"/alv/game/online_levels.php", false, &RequestHandler::levelList},
      {"/alv/subirlevel.php", true, &RequestHandler::uploadLevel},
      {"/noticias/index.php", false, &RequestHandler::news},
  };
  try {
    // Takes both reading and posting methods, which a Route with its single flag cannot express.
    if (path == "/alv/tools/account/changeUsername.php") {
      if (get || post) co_return co_await changeUserName(request);
      co_return Reply::error(405, "Method not allowed");
    }
    // The size test demands something after the prefix; the bare prefix falls through to 404.
    if (path.size() > kLevelsPrefix.size() && path.compare(0, kLevelsPrefix.size(), kLevelsPrefix) == 0) {
      if (get) co_return co_await downloadLevel(request);
      co_return Reply::error(405, "Method not allowed");
    }
    if (path.size() > kReplaysPrefix.size() && path.compare(0, kReplaysPrefix.size(), kReplaysPrefix) == 0) {
      if (get) co_return co_await downloadReplay(request);
      co_return Reply::error(405, "Method not allowed");
    }
    for (const auto& route : kRoutes) {
      if (route.path != path) continue;
      // Awaited inside the try block, so that what the handler throws, even after a suspension,
      // reaches the catch clauses.
      if (route.isPost ? post : get) co_return co_await (this->*route.handler)(request);
      co_return Reply::error(405, "Method not allowed");
    }
    co_return Reply::error(404, "Not found");
  } catch (const PoolBusy&) {
    busy = true;
  } catch (const std::exception& e) {
    log_.error(std::string("request failed path=") + logText(path) + " error=" + logText(e.what()));
  }
  // Answered after the catch block, where co_await is not allowed.
  if (busy) co_return Reply::busy();
  co_return Reply::error(500, "-2");
}

// The method is not looked at here, so the caller must pass only GETs. A malformed id gives null
// too, which leaves the 404 to handle().
std::shared_ptr<const WireAnswer> RequestHandler::answerFromMemory(std::string_view path, std::string_view query) {
  if (!hot_.cache) return nullptr;
  if (path == "/alv/game/online_levels.php") {
    FormFields fields = FormFields::parse(query);
    auto search = fields.get("search");
    if (search && !search->empty()) return nullptr;
    auto now = hot_.cache->now();
    return now ? hot_.cache->recentListAnswer(*now) : nullptr;
  }
  if (path.size() > kLevelsPrefix.size() && path.substr(0, kLevelsPrefix.size()) == kLevelsPrefix) {
    std::int64_t id = 0;
    if (!parseId(path.substr(kLevelsPrefix.size()), id)) return nullptr;
    auto now = hot_.cache->now();
    return now ? hot_.cache->levelAnswer(id, *now) : nullptr;
  }
  if (path == "/") return loginCheckFromMemory(query);
  return nullptr;
}

awaitable<Reply> RequestHandler::levelList(const Request& request) {
  FormFields query = FormFields::parse(request.query);
  auto search = query.get("search");
  if (!search || search->empty()) {
    std::optional<CacheGenerations> now;
    // The generations are taken before the database is read and passed along when the answer is
    // kept, so the list is filed under the state it was asked in, not one reached during the read.
    // Without them the cache is neither read nor filled.
    if (hot_.cache && (now = hot_.cache->now())) {
      if (auto cached = hot_.cache->recentList(*now)) co_return Reply::text(std::move(*cached));
    }
    int limit = config_.recentLimit;
    auto job1 = [limit](LevelStore& s) { return s.recentLevels(limit); };
    auto entries = co_await db_.run(job1);
    std::string answer = formatLevelList(entries);
    if (now) hot_.cache->keepRecentList(*now, answer);
    co_return Reply::text(std::move(answer));
  }
  // The search check and the search list ask the same question; "-1" makes the game clear
  // its search text, after which it is shown the recent levels.
  if (search->size() > limits::kSearchBytes) co_return Reply::text("-1");
  std::string text = *search;
  int limit = config_.searchLimit;
  auto job2 = [text, limit](LevelStore& s) { return s.searchLevels(text, limit); };
  auto entries = co_await db_.run(job2);
  // Differs from the recent list, which answers an empty text when there are no levels.
  if (entries.empty()) co_return Reply::text("-1");
  co_return Reply::text(formatLevelList(entries));
}

awaitable<Reply> RequestHandler::downloadLevel(const Request& request) {
  std::int64_t id = 0;
  if (!parseId(std::string_view(request.path).substr(kLevelsPrefix.size()), id))
    co_return Reply::error(404, "Not found");
  std::optional<CacheGenerations> now;
  if (hot_.cache && (now = hot_.cache->now())) {
    if (auto cached = hot_.cache->level(id, *now)) co_return Reply::text(std::move(*cached));
  }
  auto job3 = [id](LevelStore& s) { return s.levelContent(id); };
  auto content = co_await db_.run(job3);
  // A missing level is not kept, so asking for it again reads the database again.
  if (!content) co_return Reply::error(404, "Not found");
  // Must come before the return, which moves the content away.
  if (now) hot_.cache->keepLevel(id, *now, *content);
  co_return Reply::text(std::move(*content));
}

awaitable<Reply> RequestHandler::downloadReplay(const Request& request) {
  std::int64_t id = 0;
  if (!parseId(std::string_view(request.path).substr(kReplaysPrefix.size()), id))
    co_return Reply::error(404, "Not found");
  auto job = [id](LevelStore& s) { return s.levelReplay(id); };
  auto replay = co_await db_.run(job);
  if (!replay) co_return Reply::error(404, "Not found");
  co_return Reply::text(std::move(*replay));
}

awaitable<Reply> RequestHandler::uploadLevel(const Request& request) {
  FormFields form = FormFields::parse(request.body);
  std::int64_t version = 0;
  // Text that is not a plain number is refused like an old version. With the default minimum of
  // 13, "12" and "1.3" answer "-4" and "13" goes on.
  if (!parseId(form.getOr("version"), version) || version < config_.minUploadVersion) co_return Reply::text("-4");
  std::string accountId = form.getOr("accountID");
  std::string userIdText = form.getOr("userId");
  LiveSession session = co_await sessionOf(accountId, userIdText, false);
  if (!session.live) co_return Reply::text("-2", "no live session");
  if (session.user.banned) {
    log_.info("upload refused: banned user=" + logText(session.user.name));
    co_return Reply::text("-1", "banned");
  }
  std::string name = form.getOr("levelname");
  std::string content = form.getOr("contenido");
  if (!isAcceptableName(name, limits::kLevelNameChars) || !isTransportForm(content)) {
    log_.info("upload refused: bad level name or body user=" + logText(session.user.name));
    co_return Reply::text("-2", "bad level");
  }
  // A winning run, when sent, must finish this very level under the game's rules; it is
  // checked before anything is stored.
  std::string replay = form.getOr(std::string(kReplayField));
  // Noted now because `replay` is moved away before the log line needs to know. Past the block
  // below, true means the run was also checked and finished.
  const bool verified = !replay.empty();
  if (verified) {
    if (!hot_.checks) co_return Reply::text(std::string(kUnverifiedAnswer), "replay checks off");
    auto check = [content, replay](ReplayChecker& c) { return c.check(content, replay); };
    ReplayCheck result = co_await hot_.checks->run(check, request.deadline);
    if (result.verdict != ReplayVerdict::Finished) {
      log_.info("upload refused: replay " + std::string(verdictName(result.verdict)) + " user=" +
                logText(session.user.name) + " why=" + logText(result.why));
      co_return Reply::text(std::string(kUnverifiedAnswer), "replay not finished");
    }
  }
  std::int64_t userId = session.userId;
  std::int64_t now = std::time(nullptr);
  // Dropped when not begun by the deadline, where the client hears 503: its retry makes no copy.
  // Once begun, the client waits for the answer past the deadline (Settlement).
  std::int64_t id = 0;
  if (hot_.uploads) {
    NewLevel level{name, std::move(content), userId, now, std::move(replay)};
    id = co_await hot_.uploads->add(level, request.deadline, request.settlement);
  } else {
    std::shared_ptr<Settlement> settlement = request.settlement;
    // The job owns the level and a share of the settlement, so neither depends on this coroutine's
    // locals.
    auto job4 = [level = NewLevel{name, std::move(content), userId, now, std::move(replay)},
                 settlement](LevelStore& s) {
      // Asked on the worker right before the write, since the wait in the queue may have outlasted
      // the deadline. If the client has been told 503, begin() returns false and the throw skips
      // addLevel(). A null settlement means no such answer can go out, so the write goes ahead.
      if (settlement && !settlement->begin()) throw PoolBusy("upload not begun by its deadline");
      return s.addLevel(level);
    };
    id = co_await db_.run(job4, request.deadline);
  }
  // `name` is still whole here: NewLevel took a copy of it, while content and replay were moved.
  log_.info("level uploaded id=" + std::to_string(id) + " name=" + logText(name) + " user=" +
            logText(session.user.name) + (verified ? " verified" : ""));
  // The new id goes to the log, not to the client.
  co_return Reply::text("1");
}

// The unused parameter is there to fit Route's handler type.
awaitable<Reply> RequestHandler::news(const Request&) {
  auto job5 = [](LevelStore& s) { return s.news(); };
  auto text = co_await db_.run(job5);
  co_return Reply::text(std::move(text));
}

}  // namespace voltea::server
