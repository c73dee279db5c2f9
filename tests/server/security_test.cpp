// Attacks on accounts: look-alike names, guessing passwords many at once or to lock somebody
// out, and what a copy of the database gives away. Run on every backend.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>

#include "level_store.h"
#include "test_support.h"

using namespace voltea::server;
using namespace voltea::server::testing;

namespace {

const std::string kRegister = "/alv/accounts/registerQVAccount.php";
const std::string kLogin = "/alv/accounts/loginQVAccount.php";
const std::string kLogout = "/alv/accounts/logout";
const std::string kChangePassword = "/alv/tools/account/changePassword.php";
const std::string kUpload = "/alv/subirlevel.php";
const std::string kLevel = "MQ==;MjAwMA==;MA==;MA==;Q2FuZHlfRmFjdG9yeQ==";

struct Session {
  std::string accountId;
  std::string userId;
};

Session parseSession(const std::string& answer) {
  auto comma = answer.find(',');
  if (comma == std::string::npos) return {};
  return {answer.substr(0, comma), answer.substr(comma + 1)};
}

class Security : public ::testing::TestWithParam<std::string> {
 protected:
  static ServerOptions options() {
    ServerOptions o = RunningServer::testOptions();
    o.hashQueue = 1000;  // the bursts below must reach the limits, not the queue
    return o;
  }

  void start(ServerOptions o = options()) { server = std::make_unique<RunningServer>(db.url(), o); }
  unsigned short port() const { return server->port(); }
  std::string post(const std::string& path, const std::string& body) { return httpPost(port(), path, body).body; }
  std::string registerUser(const std::string& name, const std::string& password = "pw") {
    return post(kRegister, "userName=" + encode(name) + "&password=" + encode(password) + "&email=a%40b.c&orvant=1");
  }
  std::string logIn(const std::string& name, const std::string& password, const std::string& from = "127.0.0.1",
                    const std::string& extra = "") {
    return httpPostFrom(from, port(), kLogin, "userName=" + encode(name) + "&password=" + encode(password) + extra)
        .body;
  }
  std::string check(const Session& s) {
    return httpGet(port(), "/?accountID=" + s.accountId + "&userID=" + s.userId).body;
  }
  std::string upload(const Session& s, const std::string& name) {
    return post(kUpload, "levelname=" + encode(name) + "&contenido=" + encode(kLevel) + "&accountID=" + s.accountId +
                             "&userId=" + s.userId + "&orvant=1&version=13");
  }
  std::string search(const std::string& text) {
    return httpGet(port(), "/alv/game/online_levels.php?search=" + encode(text) + "&version=122").body;
  }

  TestDatabase db{GetParam()};
  std::unique_ptr<RunningServer> server;
};

// Each name is tried after "alice" and "Álvaro" exist: a look-alike is taken ("-2"), a name
// with hidden characters or stray spaces is refused ("-3"), a different name is created.
TEST_P(Security, LookAlikeNamesCannotRegisterBesideTheOriginal) {
  start();
  ASSERT_EQ(registerUser("alice"), "1");
  ASSERT_EQ(registerUser("\xC3\x81lvaro"), "1");  // Á composed
  struct Case {
    const char* name;
    const char* answer;
    const char* why;
  };
  const Case cases[] = {
      {"ALICE", "-2", "capitals"},
      {"\xD0\xB0lice", "-2", "Cyrillic a"},
      {"\xEF\xBD\x81lice", "-2", "full-width a"},
      {"\xEF\xBC\xA1\xEF\xBC\xAC\xEF\xBC\xA9\xEF\xBC\xA3\xEF\xBC\xA5", "-2", "full-width ALICE"},
      {"AL\xC4\xB0" "CE", "-2", "dotted capital I"},
      {"al\xC4\xB1" "ce", "-2", "dotless i"},
      {"A\xCC\x81lvaro", "-2", "decomposed accent"},
      {"\xC3\xA1LVARO", "-2", "accent in another case"},
      {"alice ", "-3", "trailing space"},
      {" alice", "-3", "leading space"},
      {"al  ice", "-3", "doubled space"},
      {"alice\xE2\x80\x8B", "-3", "zero-width space"},
      {"al\xC2\xA0ice", "-3", "no-break space"},
      {"ali\xC2\xAD" "ce", "-3", "soft hyphen"},
      {"\xE2\x80\xAE" "ecila", "-3", "right-to-left override"},
      {"alice\xE2\x81\xA6", "-3", "bidirectional isolate"},
      {"al\xE2\x80\x8D" "ice", "-3", "zero-width joiner"},
      {"\xE3\x85\xA4" "alice", "-3", "Hangul filler"},
      {"alicia", "1", "another name"},
      {"Alvaro", "1", "no accent is another name"},
      {"al ice", "1", "one inner space"},
  };
  for (const auto& c : cases) EXPECT_EQ(registerUser(c.name), c.answer) << c.why;

  // Two spellings of one account in other scripts meet again at login; the name shows as typed.
  EXPECT_EQ(registerUser("\xC3\x85lice"), "1");  // Å
  EXPECT_EQ(registerUser("\xC3\xA5lice"), "-2");  // å
  EXPECT_EQ(registerUser("A\xCC\x8Alice"), "-2");  // A and a combining ring
  Session s = parseSession(logIn("\xEF\xBC\xA1LICE", "pw"));
  EXPECT_EQ(check(s), R"({"userName":"alice"})");
}

TEST_P(Security, SpanishNamesAreKeptAsTypedAndCompareWithoutCase) {
  start();
  const std::string name = "Mu\xC3\xB1oz \xC3\x81ngel";  // Muñoz Ángel
  ASSERT_EQ(registerUser(name), "1");
  EXPECT_EQ(registerUser("MU\xC3\x91OZ \xC3\xA1NGEL"), "-2");
  Session s = parseSession(logIn("mu\xC3\xB1oz \xC3\xA1ngel", "pw"));
  EXPECT_EQ(check(s), "{\"userName\":\"" + name + "\"}");

  const std::string song = "Canci\xC3\xB3n \xC3\x9Anica";   // Canción Única
  const std::string plain = "cancion unica";
  const std::string bird = "Ping\xC3\xBCino \xC3\x91" "and\xC3\xBA";  // Pingüino Ñandú
  ASSERT_EQ(upload(s, song), "1");
  ASSERT_EQ(upload(s, plain), "1");
  ASSERT_EQ(upload(s, bird), "1");
  EXPECT_EQ(httpGet(port(), "/alv/game/online_levels.php?version=13").body,
            "3:" + bird + ":" + name + "|2:" + plain + ":" + name + "|1:" + song + ":" + name + "|");
  EXPECT_EQ(search("CANCI\xC3\x93N"), "1:" + song + ":" + name + "|");
  EXPECT_EQ(search("\xEF\xBD\x95nica"), "2:" + plain + ":" + name + "|");  // full-width u
  EXPECT_EQ(search("U\xCC\x81NICA"), "1:" + song + ":" + name + "|");     // decomposed Ú
  EXPECT_EQ(search("\xC3\xB1" "and\xC3\xBA"), "3:" + bird + ":" + name + "|");
  // Level names may not hide characters that reorder the list line either.
  EXPECT_EQ(upload(s, "abc\xE2\x80\xAE" "xyz"), "-2");
}

// 299 wrong passwords and the right one, all at once: no more than the limit are checked.
TEST_P(Security, ParallelGuessesStopAtTheLimit) {
  start();
  ASSERT_EQ(registerUser("Ana", "right"), "1");
  constexpr int kGuesses = 300;
  std::vector<std::string> answers(kGuesses);
  std::latch go(kGuesses);
  std::vector<std::thread> threads;
  for (int i = 0; i < kGuesses; ++i) {
    threads.emplace_back([&, i] {
      std::string password = i == kGuesses / 2 ? "right" : "wrong" + std::to_string(i);
      go.arrive_and_wait();
      answers[i] = logIn("Ana", password);
    });
  }
  for (auto& t : threads) t.join();
  int refused = 0, limited = 0, other = 0;
  for (int i = 0; i < kGuesses; ++i) {
    if (i == kGuesses / 2) continue;
    (answers[i] == "-1" ? refused : answers[i] == "-12" ? limited : other)++;
  }
  EXPECT_LE(refused, 50);
  EXPECT_GE(limited, kGuesses - 1 - 50);
  EXPECT_EQ(other, 0);
  const std::string& right = answers[kGuesses / 2];
  EXPECT_TRUE(right == "-12" || right.find(',') != std::string::npos) << right;
  EXPECT_EQ(logIn("Ana", "right"), "-12");
}

// Guessers on several addresses fill the account's own count; the owner's device, which holds
// a live session, still gets in and can change the password.
TEST_P(Security, ThirdPartiesCannotLockTheOwnersDeviceOut) {
  ServerOptions o = options();
  o.handler.loginLimits = {/*perAccountAndClient=*/3, /*perClient=*/6, /*perAccount=*/5, 900};
  start(o);
  ASSERT_EQ(registerUser("Ana", "right"), "1");
  ASSERT_EQ(registerUser("Luis", "right"), "1");
  Session device = parseSession(logIn("Ana", "right", "127.0.0.9"));
  ASSERT_FALSE(device.accountId.empty());

  for (int i = 0; i < 3; ++i) EXPECT_EQ(logIn("Ana", "x", "127.0.0.2"), "-1");
  EXPECT_EQ(logIn("Ana", "x", "127.0.0.2"), "-12");  // this address, this account
  EXPECT_NE(logIn("Luis", "right", "127.0.0.2").find(','), std::string::npos);  // other accounts stay open
  for (int i = 0; i < 2; ++i) EXPECT_EQ(logIn("Ana", "x", "127.0.0.3"), "-1");
  EXPECT_EQ(logIn("Ana", "x", "127.0.0.3"), "-12");      // the account's count is full
  EXPECT_EQ(logIn("Ana", "right", "127.0.0.4"), "-12");  // a device without a session waits

  std::string own = "&accountID=" + device.accountId + "&userId=" + device.userId;
  EXPECT_NE(logIn("Ana", "right", "127.0.0.9", own).find(','), std::string::npos);
  std::string stolen = "&accountID=100000000000000&userId=" + device.userId;
  EXPECT_EQ(logIn("Ana", "right", "127.0.0.9", stolen), "-12");
  EXPECT_EQ(httpPostFrom("127.0.0.9", port(), kChangePassword,
                         "userName=Ana&oldpassword=right&newpassword=nueva" + own)
                .body,
            "Password changed");

  // One address guessing many names is bounded across them.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(logIn("nadie" + std::to_string(i), "x", "127.0.0.5"), "-1");
  EXPECT_EQ(logIn("Luis", "right", "127.0.0.5"), "-12");
  EXPECT_NE(logIn("Luis", "right", "127.0.0.6").find(','), std::string::npos);
}

// Behind a load balancer every client arrives from its address: the client is the one it names.
TEST_P(Security, ClientsBehindATrustedProxyAreCountedApart) {
  ServerOptions o = options();
  o.handler.loginLimits = {2, 100, 100, 900};
  o.trustedProxies = {"127.0.0.1"};
  start(o);
  ASSERT_EQ(registerUser("Ana", "right"), "1");
  auto guess = [&](const std::string& from, const std::string& forwardedFor) {
    return httpPostFrom(from, port(), kLogin, "userName=Ana&password=x", forwardedFor).body;
  };
  for (int i = 0; i < 2; ++i) EXPECT_EQ(guess("127.0.0.1", "198.51.100.7, 203.0.113.5"), "-1");
  EXPECT_EQ(guess("127.0.0.1", "203.0.113.5"), "-12");
  EXPECT_EQ(guess("127.0.0.1", "203.0.113.6"), "-1");
  // Anybody else naming a client is that anybody.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(guess("127.0.0.2", "203.0.113.7" + std::to_string(i)), "-1");
  EXPECT_EQ(guess("127.0.0.2", "203.0.113.79"), "-12");
}

TEST_P(Security, LogoutEndsThatSessionOnly) {
  start();
  ASSERT_EQ(registerUser("Ana"), "1");
  Session phone = parseSession(logIn("Ana", "pw"));
  Session laptop = parseSession(logIn("Ana", "pw"));
  std::string fields = "accountID=" + phone.accountId + "&userId=" + phone.userId;
  EXPECT_EQ(post(kLogout, fields), "1");
  EXPECT_EQ(check(phone), "-1");
  EXPECT_EQ(upload(phone, "Nivel"), "-2");
  EXPECT_EQ(check(laptop), R"({"userName":"Ana"})");
  EXPECT_EQ(post(kLogout, fields), "1");  // again: already done
  EXPECT_EQ(post(kLogout, "accountID=x&userId="), "1");
  EXPECT_EQ(httpGet(port(), kLogout).status, 405u);
}

std::string unkeyedHash(const std::string& userId, const std::string& number) {
  std::string input = userId + ":" + number;
  unsigned char digest[32];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                     nullptr, 0);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

TEST_P(Security, StoredSessionsNeedTheServerKey) {
  std::string keyDir = ::testing::TempDir() + "voltea-key-" + std::to_string(::getpid()) + "-" + GetParam();
  std::filesystem::create_directories(keyDir);
  ServerOptions o = options();
  o.sessionKeyFile = keyDir + "/session.key";
  start(o);
  ASSERT_EQ(registerUser("Ana"), "1");
  Session s = parseSession(logIn("Ana", "pw"));
  ASSERT_EQ(check(s), R"({"userName":"Ana"})");
  struct stat info {};
  ASSERT_EQ(::stat(o.sessionKeyFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  LevelStore store(openConnection(db.url()));
  auto rows = store.connection().query("SELECT token_hash FROM sessions", {});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(*rows[0][0], unkeyedHash(s.userId, s.accountId));

  // Another key, the same database: the stored hash opens nothing.
  ServerOptions other = options();
  other.sessionKeyFile = keyDir + "/other.key";
  RunningServer stranger(db.url(), other);
  EXPECT_EQ(httpGet(stranger.port(), "/?accountID=" + s.accountId + "&userID=" + s.userId).body, "-1");

  // A key file that other users may read is refused.
  ::chmod(other.sessionKeyFile.c_str(), 0644);
  EXPECT_THROW(RunningServer(db.url(), other), std::runtime_error);
  server.reset();
  std::filesystem::remove_all(keyDir);
}

// A database from before: names keyed by ASCII case only (so a look-alike pair could exist) and
// sessions under an unkeyed hash.
TEST_P(Security, OlderDatabasesAreUpgradedOnce) {
  {
    LevelStore store(openConnection(db.url()));
    store.createSchema();
    SqlConnection& sql = store.connection();
    std::string hash = PasswordHasher(HashCost::Minimal).hash("pw");
    for (const char* name : {"alice", "\xD0\xB0lice", "Bob"}) {  // the second with a Cyrillic a
      std::string key = name;
      if (key == "Bob") key = "bob";
      sql.query("INSERT INTO users (name, name_key, email, password_hash, created_at) VALUES (?, ?, 'e', ?, 0)",
                {std::string(name), key, hash});
    }
    sql.query("INSERT INTO sessions (token_hash, user_id, created_at) VALUES (?, 3, 0)",
              {unkeyedHash("3", "123456789012345")});
    sql.query("DELETE FROM schema_marks", {});
  }
  start();
  {
    LevelStore store(openConnection(db.url()));
    EXPECT_EQ(store.connection().query("SELECT COUNT(*) FROM sessions", {}).at(0).at(0), "0");
  }
  EXPECT_EQ(check({"123456789012345", "3"}), "-1");  // the players log in again
  Session latin = parseSession(logIn("alice", "pw"));
  Session cyrillic = parseSession(logIn("\xD0\xB0lice", "pw"));
  EXPECT_EQ(check(latin), R"({"userName":"alice"})");
  EXPECT_EQ(check(cyrillic), "{\"userName\":\"\xD0\xB0lice\"}");
  EXPECT_EQ(registerUser("\xEF\xBD\x81lice"), "-2");
  EXPECT_EQ(registerUser("BOB"), "-2");
  Session bob = parseSession(logIn("bob", "pw"));
  EXPECT_EQ(check(bob), R"({"userName":"Bob"})");
}

INSTANTIATE_TEST_SUITE_P(Backends, Security, ::testing::ValuesIn(backends()), BackendName());

}  // namespace
