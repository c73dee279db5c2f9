// Register, log in, the login check and the password change.
#include <nlohmann/json.hpp>

#include <ctime>

#include "request_handler.h"
#include "sessions.h"
#include "validation.h"

namespace voltea::server {

using boost::asio::awaitable;

namespace {

// The length is counted in bytes, not characters, and no byte value is refused.
bool acceptablePassword(const std::string& password) {
  return !password.empty() && password.size() <= limits::kPasswordBytes;
}

// An empty address passes here, so registerAccount has to turn it away before calling this.
// Control characters are refused, which also keeps the tab-separated output of the admin's
// list-users in one row per account.
bool acceptableEmail(const std::string& email) {
  if (email.size() > limits::kEmailBytes || !isValidUtf8(email)) return false;
  // Without the cast, the bytes of non-ASCII characters would be negative where char is signed and
  // would count as below 0x20.
  for (char c : email)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

// Takes plain digits only, with no sign or space, and leaves id alone when it returns false.
// Eighteen digits reach at most 999999999999999999, well under the 64-bit limit of about 9.22e18,
// so std::stoll cannot overflow; a 19-digit number is refused even if it would fit.
bool parseUserId(const std::string& text, std::int64_t& id) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  id = std::stoll(text);
  return true;
}

// The login check's answer for a live session.
std::string loginCheckBody(const std::string& userName) {
  nlohmann::json body = {{"userName", userName}};
  // With the replace handler, a name holding invalid UTF-8 gets replacement characters; the
  // default handler would throw.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// Looks in the cache first if fromMemory allows it, then in the database, and files what the
// database found. Malformed numbers return before either is asked, and live is set only once a
// user has been found.
awaitable<RequestHandler::LiveSession> RequestHandler::sessionOf(const std::string& accountId,
                                                                 const std::string& userId, bool fromMemory) {
  LiveSession session;
  std::int64_t id = 0;
  if (!looksLikeSessionNumber(accountId) || !parseUserId(userId, id)) co_return session;
  // Sessions are looked up by this keyed hash, the same one logIn hands to createSession, never by
  // the number the device sends.
  std::string hash = sessionKey_.hash(id, accountId);
  std::optional<CacheGenerations> now;
  std::optional<SessionUser> user;
  // The generations are read before the database query, and the same value goes to keepSession. A
  // session that ends while the query runs is thus filed under the older generations, not under
  // ones that already include the change.
  if (fromMemory && hot_.cache && (now = hot_.cache->now())) user = hot_.cache->session(id, hash, *now);
  if (!user) {
    auto job1 = [id, hash](LevelStore& s) { return s.sessionUser(id, hash); };
    user = co_await db_.run(job1);
    if (!user) co_return session;
    // A set now also means there is a cache, because it is only assigned after that test.
    if (now) hot_.cache->keepSession(id, hash, *now, *user);
  }
  session.live = true;
  session.userId = id;
  session.user = std::move(*user);
  co_return session;
}

// Works in three steps: a database job finds the user and reserves a login attempt, the hash pool
// tests the password, and a second database job releases the attempt if the password was right or
// never tested. Reserving first means that parallel guesses count while their hashes are still
// waiting. Throws PoolBusy when the hashing queue is full.
awaitable<RequestHandler::CheckedUser> RequestHandler::checkPassword(const Request& request, const FormFields& form,
                                                                     const std::string& name,
                                                                     const std::string& password) {
  CheckedUser checked;
  std::int64_t now = std::time(nullptr);
  // The device's own session, if it sent one, tells the owner apart from a third party.
  std::int64_t deviceUserId = 0;
  std::string deviceToken;
  std::string accountId = form.get("accountID").value_or(form.getOr("accountId"));
  // If either part is malformed, deviceToken stays empty, and that alone rules out the owner case
  // below.
  if (looksLikeSessionNumber(accountId) && parseUserId(form.get("userId").value_or(form.getOr("userID")), deviceUserId))
    deviceToken = sessionKey_.hash(deviceUserId, accountId);
  std::string client = clientKey(request.remote);
  LoginLimits limits = config_.loginLimits;
  struct Lookup {
    LoginAttempt attempt;
    std::optional<UserRecord> user;
    bool busy = false;
  };
  // Refusing here saves the database job, and no attempt has been reserved yet.
  if (hasher_.full()) throw PoolBusy("password hashing queue full");
  HashPool* hasher = &hasher_;
  auto job2 = [name, client, deviceUserId, deviceToken, now, limits, hasher](LevelStore& s) {
    Lookup lookup;
    // Checked again here, where a flood of logins waits its turn: no attempt is written for
    // a password that could not be hashed anyway.
    if (hasher->full()) {
      lookup.busy = true;
      return lookup;
    }
    lookup.user = s.findUser(name);
    // The session must belong to the account being logged into and still be live in the store. A
    // live session of user 7 sent with the name of user 9 does not make the sender the owner.
    bool owner = lookup.user && !deviceToken.empty() && deviceUserId == lookup.user->id &&
                 s.sessionUser(deviceUserId, deviceToken).has_value();
    // Counting by nameKey makes look-alike spellings share one count, and names without an account
    // are counted too.
    lookup.attempt = reserveLoginAttempt(s.connection(), nameKey(name), client, owner, now, limits);
    return lookup;
  };
  Lookup lookup = co_await db_.run(job2);
  if (lookup.busy) throw PoolBusy("password hashing queue full");
  // Past the limit the password is not tested at all, so a right one gets this result as well.
  if (!lookup.attempt.allowed) {
    checked.result = PasswordCheck::TooManyAttempts;
    co_return checked;
  }
  bool ok = false;
  bool busy = false;
  try {
    if (lookup.user) {
      std::string hash = lookup.user->passwordHash;
      auto job3 = [hash, password](PasswordHasher& h) { return h.verify(hash, password); };
      ok = co_await hasher_.run(job3, request.deadline);
    } else {
      // An unknown name goes through the hash pool too, so that a quick answer does not give away
      // that the account is missing. The job's true is dropped and ok stays false.
      auto job4 = [password](PasswordHasher& h) {
        h.verifyNothing(password);
        return true;
      };
      co_await hasher_.run(job4, request.deadline);
    }
  } catch (const PoolBusy&) {
    // C++ does not allow co_await inside a catch handler, so a flag carries the failure out to
    // where the attempt can be released.
    busy = true;
  }
  // A right password, or a check that never ran, is no failure.
  if (ok || busy) {
    std::int64_t id = lookup.attempt.id;
    auto job5 = [id](LevelStore& s) {
      releaseLoginAttempt(s.connection(), id);
      return true;
    };
    co_await db_.run(job5);
  }
  // Thrown only now, after the release, so a busy server does not use up the player's attempts.
  if (busy) throw PoolBusy("password hashing queue full");
  if (!ok) co_return checked;
  checked.result = PasswordCheck::Accepted;
  // The user is present here, since ok can only become true in the branch that found one.
  checked.user = std::move(*lookup.user);
  co_return checked;
}

// Answers the login check without the database. A null result means only that memory gave no
// answer, not that the session has ended. The cache is used without a test, so callers must make
// sure there is one. The body comes from loginCheckBody, as in checkLogin, which keeps both
// answers alike.
std::shared_ptr<const WireAnswer> RequestHandler::loginCheckFromMemory(std::string_view query) {
  FormFields fields = FormFields::parse(query);
  std::string accountId = fields.getOr("accountID");
  std::int64_t userId = 0;
  if (!looksLikeSessionNumber(accountId) || !parseUserId(fields.getOr("userID"), userId)) return nullptr;
  auto now = hot_.cache->now();
  if (!now) return nullptr;
  return hot_.cache->sessionAnswer(userId, sessionKey_.hash(userId, accountId), *now, [](const SessionUser& user) {
    return makeWireAnswer(answer_headers::kJson, loginCheckBody(user.name));
  });
}

// A malformed number and an ended session get the same "-1".
awaitable<Reply> RequestHandler::checkLogin(const Request& request) {
  FormFields query = FormFields::parse(request.query);
  std::string accountId = query.getOr("accountID");
  std::string userId = query.getOr("userID");
  LiveSession session = co_await sessionOf(accountId, userId);
  if (!session.live) co_return Reply::text("-1", "no live session");
  Reply reply;
  reply.contentType = std::string(answer_headers::kJson);
  reply.body = loginCheckBody(session.user.name);
  co_return reply;
}

// The order of the checks decides the code: an empty email gives "-1" even if the name is bad too,
// other refused fields give "-3", and a refusal by createUser gives "-2". The password is hashed
// before the database job, so no connection is held during that slow step.
awaitable<Reply> RequestHandler::registerAccount(const Request& request) {
  FormFields form = FormFields::parse(request.body);
  std::string name = form.getOr("userName");
  std::string password = form.getOr("password");
  std::string email = form.getOr("email");
  if (email.empty()) co_return Reply::text("-1");
  if (!isAcceptableUserName(name) || !acceptablePassword(password) || !acceptableEmail(email))
    co_return Reply::text("-3", "refused fields");
  auto job6 = [password](PasswordHasher& h) { return h.hash(password); };
  std::string hash = co_await hasher_.run(job6, request.deadline);
  std::int64_t now = std::time(nullptr);
  auto job7 = [name, email, hash, now](LevelStore& s) { return s.createUser(name, email, hash, now); };
  bool created = co_await db_.run(job7);
  if (!created) co_return Reply::text("-2");
  log_.info("account registered user=" + logText(name) + " from=" + request.remote);
  co_return Reply::text("1");
}

awaitable<Reply> RequestHandler::logIn(const Request& request) {
  FormFields form = FormFields::parse(request.body);
  std::string name = form.getOr("userName");
  std::string password = form.getOr("password");
  if (name.empty() || name.size() > limits::kNameBytes || !acceptablePassword(password))
    co_return Reply::text("-1");
  CheckedUser checked = co_await checkPassword(request, form, name, password);
  if (checked.result == PasswordCheck::TooManyAttempts) {
    log_.warn("login refused: too many failures user=" + logText(name) + " from=" + request.remote);
    co_return Reply::text("-12");
  }
  if (checked.result == PasswordCheck::Refused) {
    log_.info("login failed user=" + logText(name) + " from=" + request.remote);
    co_return Reply::text("-1");
  }
  std::int64_t userId = checked.user.id;
  std::int64_t now = std::time(nullptr);
  int keep = config_.sessionsPerUser;
  // createSession gets the hash that was just verified, so that a password change between the
  // check and the insert is noticed and yields PasswordChanged instead of a session.
  std::string passwordHash = checked.user.passwordHash;
  enum class Stored { Yes, Clash, PasswordChanged };
  // Starting at Clash lets the loop run the first time; three clashes in a row leave it there and
  // end in the 500 below.
  Stored stored = Stored::Clash;
  std::string number;
  // A clash with a live session is next to impossible; drawing again is enough.
  for (int attempt = 0; attempt < 3 && stored == Stored::Clash; ++attempt) {
    number = newSessionNumber();
    std::string hash = sessionKey_.hash(userId, number);
    auto job8 = [userId, passwordHash, hash, now, keep](LevelStore& s) {
      try {
        return s.createSession(userId, passwordHash, hash, now, keep) ? Stored::Yes : Stored::PasswordChanged;
      } catch (const DbError& e) {
        // Only a broken unique constraint means another draw; other database errors go on to the
        // caller.
        if (e.kind() == DbError::Kind::Unique) return Stored::Clash;
        throw;
      }
    };
    stored = co_await db_.run(job8);
  }
  if (stored == Stored::PasswordChanged) {
    log_.info("login refused: password changed meanwhile user=" + logText(checked.user.name));
    co_return Reply::text("-1");
  }
  if (stored != Stored::Yes) co_return Reply::error(500, "-1");
  log_.info("login ok user=" + logText(checked.user.name) + " from=" + request.remote);
  // The device gets the number itself, while the store was given only its hash, so this reply is
  // the one chance to hand it over.
  co_return Reply::text(number + "," + std::to_string(userId), "logged in");
}

// Unlink on the device: its session ends here too. Always "1", so that a retry or an already
// ended session reads as done.
awaitable<Reply> RequestHandler::logOut(const Request& request) {
  FormFields form = FormFields::parse(request.body);
  std::string accountId = form.get("accountID").value_or(form.getOr("accountId"));
  std::int64_t userId = 0;
  if (!looksLikeSessionNumber(accountId) || !parseUserId(form.get("userId").value_or(form.getOr("userID")), userId))
    co_return Reply::text("1", "nothing to end");
  // Must be derived exactly as in logIn, or the stored session would not be found.
  std::string hash = sessionKey_.hash(userId, accountId);
  auto job = [userId, hash](LevelStore& s) { return endSession(s.connection(), userId, hash); };
  bool ended = co_await db_.run(job);
  // Seen by this process's cache at once, before the database's announcement comes back.
  if (ended && hot_.cache) hot_.cache->changedHere(cache_change::kSessions);
  if (ended) log_.info("session ended user-id=" + std::to_string(userId) + " from=" + request.remote);
  co_return Reply::text("1", ended ? "session ended" : "no live session");
}

// The old password goes through checkPassword, so guesses made here count towards the same limits
// as logins. A malformed name, a wrong password and too many attempts all get the same text.
awaitable<Reply> RequestHandler::changePassword(const Request& request) {
  static const std::string kRefused = "Invalid old password or nonexistent account";
  FormFields form = FormFields::parse(request.body);
  std::string name = form.getOr("userName");
  std::string oldPassword = form.getOr("oldpassword");
  std::string newPassword = form.getOr("newpassword");
  if (name.empty() || name.size() > limits::kNameBytes || !acceptablePassword(oldPassword))
    co_return Reply::text(kRefused);
  // Tested before checkPassword, so an unusable new password costs neither a login attempt nor a
  // hash.
  if (!acceptablePassword(newPassword)) co_return Reply::text("Invalid new password");
  CheckedUser checked = co_await checkPassword(request, form, name, oldPassword);
  if (checked.result != PasswordCheck::Accepted) {
    log_.info("password change refused user=" + logText(name) + " from=" + request.remote);
    co_return Reply::text(kRefused);
  }
  auto job9 = [newPassword](PasswordHasher& h) { return h.hash(newPassword); };
  // This is a second hashing job under the same deadline. If it throws, nothing has been changed,
  // because the database write comes last.
  std::string hash = co_await hasher_.run(job9, request.deadline);
  std::int64_t userId = checked.user.id;
  auto job10 = [userId, hash](LevelStore& s) {
    // A logIn still under way holds the old hash, which createSession will then refuse.
    s.changePassword(userId, hash);
    return true;
  };
  co_await db_.run(job10);
  log_.info("password changed, sessions ended user=" + logText(checked.user.name) + " from=" + request.remote);
  co_return Reply::text("Password changed");
}

}  // namespace voltea::server
