#pragma once
// Answers every path of the level server. Each handler is a coroutine that sends its
// database work and its password hashing to the worker pools and never blocks an I/O thread.

#include <utility>  // before asio: its awaitable.hpp uses std::exchange

#include <boost/asio/awaitable.hpp>
#include <cstdint>

#include "credentials.h"
#include "form.h"
#include "hot_cache.h"
#include "level_store.h"
#include "log.h"
#include "login_limits.h"
#include "replay_check.h"
#include "request.h"
#include "session_key.h"
#include "upload_queue.h"
#include "wire_answer.h"
#include "worker_pool.h"

namespace voltea::server {

struct HandlerConfig {
  int recentLimit = 100;
  int searchLimit = 100;
  LoginLimits loginLimits;              // "-12" once a count is reached
  int sessionsPerUser = 20;
  int minUploadVersion = 13;            // older games answer "-4"
};

using DbPool = WorkerPool<LevelStore>;
using HashPool = WorkerPool<PasswordHasher>;

// Optional helpers of the busy paths: without them every answer comes from the database pool.
struct HotPaths {
  HotCache* cache = nullptr;
  UploadQueue* uploads = nullptr;
  // Runs the winning runs sent with uploads; without it an upload that sends one is refused.
  CheckPool* checks = nullptr;
};

// The upload's optional field: the winning run's replay file, Base64. An upload whose run does
// not finish that level answers kUnverifiedAnswer.
inline constexpr std::string_view kReplayField = "replay";
inline constexpr std::string_view kUnverifiedAnswer = "-5";
// Follows the last record of a level list: the ids of the verified levels in it, by ",".
inline constexpr std::string_view kVerifiedTrailer = "verified=";

class RequestHandler {
 public:
  RequestHandler(DbPool& db, HashPool& hasher, const Log& log, SessionKey sessionKey, HandlerConfig config = {},
                 HotPaths hot = {});

  // Every coroutine here takes its arguments by reference to named objects of the caller:
  // GCC 12 miscopies temporaries that live across a co_await.
  boost::asio::awaitable<Reply> handle(const Request& request);

  // The answer to a GET that memory alone gives (the recent list, a kept level, the login check
  // of a kept session), with no coroutine and no pool; null: handle() answers it.
  std::shared_ptr<const WireAnswer> answerFromMemory(std::string_view path, std::string_view query);

 private:
  boost::asio::awaitable<Reply> checkLogin(const Request& request);
  std::shared_ptr<const WireAnswer> loginCheckFromMemory(std::string_view query);
  boost::asio::awaitable<Reply> registerAccount(const Request& request);
  boost::asio::awaitable<Reply> logIn(const Request& request);
  boost::asio::awaitable<Reply> logOut(const Request& request);
  boost::asio::awaitable<Reply> changePassword(const Request& request);
  boost::asio::awaitable<Reply> changeUserName(const Request& request);
  boost::asio::awaitable<Reply> levelList(const Request& request);
  boost::asio::awaitable<Reply> downloadLevel(const Request& request);
  boost::asio::awaitable<Reply> uploadLevel(const Request& request);
  boost::asio::awaitable<Reply> downloadReplay(const Request& request);
  boost::asio::awaitable<Reply> news(const Request& request);

  // Checks a password under the failed-login limits (login_limits.h). The form may carry the
  // device's session ("accountID", "userId"): a live one of the same account lifts the
  // account-wide limit. Throws PoolBusy when the hashing queue is full.
  enum class PasswordCheck { Accepted, Refused, TooManyAttempts };
  struct CheckedUser {
    PasswordCheck result = PasswordCheck::Refused;
    UserRecord user;
  };
  boost::asio::awaitable<CheckedUser> checkPassword(const Request& request, const FormFields& form,
                                                    const std::string& name, const std::string& password);
  // The user behind an "accountID"/"userId" pair, if that session is live.
  struct LiveSession {
    bool live = false;
    std::int64_t userId = 0;
    SessionUser user;
  };
  // `fromMemory` false: asked of the database itself, so that a ban made a moment ago elsewhere
  // holds even before another server's announcement of it has arrived (uploads).
  boost::asio::awaitable<LiveSession> sessionOf(const std::string& accountId, const std::string& userId,
                                                bool fromMemory = true);

  DbPool& db_;
  HashPool& hasher_;
  const Log& log_;
  SessionKey sessionKey_;
  HandlerConfig config_;
  HotPaths hot_;
};

}  // namespace voltea::server
