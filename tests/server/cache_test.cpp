// Answers kept in memory by one server go stale the moment another server (or an admin
// command) changes what they were made of: two servers on one database, each with its cache.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>

#include "admin.h"
#include "test_support.h"

using namespace voltea::server;
using namespace voltea::server::testing;

namespace {

const std::string kRecent = "/alv/game/online_levels.php?version=13";

// The two parts of a login answer, kept as text because they are only pasted back into queries and
// form bodies.
struct Session {
  std::string accountId;
  std::string userId;
};

// The parameter is the backend's name as GetParam() returns it, so each test below runs once per
// backend with a fresh database and two fresh servers.
class TwoServers : public ::testing::TestWithParam<std::string> {
 protected:
  std::string post(const RunningServer& s, const std::string& path, const std::string& body) {
    return httpPost(s.port(), path, body).body;
  }
  // Registers and logs in through the same server. The checks are EXPECT because ASSERT cannot be
  // used in a function that returns a value. Without a comma in the answer, npos + 1 wraps to 0
  // and both fields hold the whole answer, so later steps fail too.
  Session newUser(const RunningServer& s, const std::string& name) {
    EXPECT_EQ(post(s, "/alv/accounts/registerQVAccount.php", "userName=" + name + "&password=pw&email=e&orvant=1"), "1");
    std::string answer = post(s, "/alv/accounts/loginQVAccount.php", "userName=" + name + "&password=pw");
    auto comma = answer.find(',');
    EXPECT_NE(comma, std::string::npos) << answer;
    return {answer.substr(0, comma), answer.substr(comma + 1)};
  }
  std::string upload(const RunningServer& s, const Session& who, const std::string& name) {
    // The content is percent-encoded for the form: MQ%3D%3D%3BMA%3D%3D arrives as MQ==;MA==, the
    // text a test below expects back from the level's address.
    return post(s, "/alv/subirlevel.php",
                "levelname=" + name + "&contenido=MQ%3D%3D%3BMA%3D%3D&accountID=" + who.accountId + "&userId=" +
                    who.userId + "&orvant=1&version=13");
  }
  std::string check(const RunningServer& s, const Session& who) {
    return httpGet(s.port(), "/?accountID=" + who.accountId + "&userID=" + who.userId).body;
  }
  // Runs the command in this process, straight on the database, so neither server is the one that
  // made the change. The first word is the command's name and the rest its arguments; args must
  // not be empty, since front() and begin() + 1 need an element.
  int admin(std::vector<std::string> args) {
    AdminCommand command{db.url(), args.front(), {args.begin() + 1, args.end()}};
    std::istringstream in;
    std::ostringstream out, err;
    return runAdmin(command, in, out, err);
  }
  // SQLite is read through at every look, so there the change shows at once; PostgreSQL
  // announces it, and the announcement takes a moment to arrive.
  void expectSoon(const std::function<bool()>& seen, const std::string& what) {
    // The five seconds include the first look. The predicate may run many times, so it has to ask
    // the server afresh on each call.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool ok = seen();
    if (GetParam() == "sqlite") {
      EXPECT_TRUE(ok) << what;
      return;
    }
    while (!ok && std::chrono::steady_clock::now() < deadline) ok = seen();
    EXPECT_TRUE(ok) << what;
  }

  // Members are built in this order and destroyed in reverse: the database exists before either
  // server opens it and outlives both.
  TestDatabase db{GetParam()};
  RunningServer first{db.url()};
  RunningServer second{db.url()};
};

TEST_P(TwoServers, AnUploadOnOneRefreshesTheRecentListOfTheOther) {
  Session ana = newUser(first, "Ana");
  ASSERT_EQ(upload(first, ana, "Uno"), "1");
  std::string before = httpGet(second.port(), kRecent).body;
  ASSERT_EQ(before, httpGet(second.port(), kRecent).body);  // served from memory now
  ASSERT_EQ(upload(first, ana, "Dos"), "1");
  // rfind with position 0 is a prefix test: the newest level comes first, and whatever follows it
  // in the list is left open.
  expectSoon([&] { return httpGet(second.port(), kRecent).body.rfind("2:Dos:Ana|", 0) == 0; },
             "the second server still lists " + before);
  // The server that stored the upload lists it at once, on either backend.
  ASSERT_EQ(upload(second, ana, "Tres"), "1");
  EXPECT_EQ(httpGet(second.port(), kRecent).body.rfind("3:Tres:Ana|", 0), 0u);
}

TEST_P(TwoServers, RemovedLevelsAndEndedSessionsAreNotServedFromMemory) {
  Session ana = newUser(first, "Ana");
  ASSERT_EQ(upload(first, ana, "Uno"), "1");
  // The second server has to hand out the body before the removal; otherwise a later 404 would say
  // nothing about what it had kept.
  ASSERT_EQ(httpGet(second.port(), "/alv/game/levels/1").body, "MQ==;MA==");
  ASSERT_EQ(check(second, ana), R"({"userName":"Ana"})");
  ASSERT_EQ(check(second, ana), R"({"userName":"Ana"})");

  ASSERT_EQ(admin({"remove-level", "1"}), 0);
  expectSoon([&] { return httpGet(second.port(), "/alv/game/levels/1").status == 404; }, "removed level served");
  // Not waited for: the 404 just seen means news of the removal has reached this server. Uno was
  // the only level, so nothing is left to list.
  EXPECT_EQ(httpGet(second.port(), kRecent).body, "");

  // A password change through the first server ends the session everywhere.
  ASSERT_EQ(post(first, "/alv/tools/account/changePassword.php", "userName=Ana&oldpassword=pw&newpassword=pw2"),
            "Password changed");
  expectSoon([&] { return check(second, ana) == "-1"; }, "ended session still answers on the second server");
  EXPECT_EQ(check(first, ana), "-1");
}

TEST_P(TwoServers, ALogoutEndsTheSessionInEveryCache) {
  Session ana = newUser(first, "Ana");
  // Bea never logs out. Her check after Ana's logout shows that only the one session ended.
  Session other = newUser(first, "Bea");
  for (const RunningServer* s : {&first, &second}) {
    ASSERT_EQ(check(*s, ana), R"({"userName":"Ana"})");
    ASSERT_EQ(check(*s, ana), R"({"userName":"Ana"})");  // from memory now
  }
  ASSERT_EQ(post(first, "/alv/accounts/logout", "accountID=" + ana.accountId + "&userId=" + ana.userId), "1");
  // The server that ended it knows at once, on either backend.
  EXPECT_EQ(check(first, ana), "-1");
  expectSoon([&] { return check(second, ana) == "-1"; }, "logged-out session still answers on the second server");
  EXPECT_EQ(check(second, other), R"({"userName":"Bea"})");

  // And the other way round, ended on the second server.
  Session again = newUser(second, "Cid");
  // The first server did not create this session, so it has to learn of it from the database
  // before it can keep it.
  ASSERT_EQ(check(first, again), R"({"userName":"Cid"})");
  ASSERT_EQ(check(first, again), R"({"userName":"Cid"})");
  ASSERT_EQ(post(second, "/alv/accounts/logout", "accountID=" + again.accountId + "&userId=" + again.userId), "1");
  EXPECT_EQ(check(second, again), "-1");
  expectSoon([&] { return check(first, again) == "-1"; }, "logged-out session still answers on the first server");
}

TEST_P(TwoServers, ABanOrRenameElsewhereShowsInTheLoginCheckAndTheList) {
  Session ana = newUser(first, "Ana");
  ASSERT_EQ(upload(first, ana, "Uno"), "1");
  ASSERT_EQ(check(second, ana), R"({"userName":"Ana"})");
  ASSERT_EQ(httpGet(second.port(), kRecent).body, "1:Uno:Ana|");
  ASSERT_EQ(admin({"ban", "Ana"}), 0);
  expectSoon([&] { return upload(second, ana, "Dos") == "-1"; }, "banned user's upload accepted");
  {
    // Renames directly in the database, past both servers. The block ends the store before the
    // polling starts.
    LevelStore store(openConnection(db.url()));
    ASSERT_TRUE(store.renameUser(std::stoll(ana.userId), "Bea"));
  }
  expectSoon([&] { return check(second, ana) == R"({"userName":"Bea"})"; }, "old name in the login check");
  // The author's name is part of the list's text, so a rename must refresh the list although no
  // level changed.
  expectSoon([&] { return httpGet(second.port(), kRecent).body == "1:Uno:Bea|"; }, "old author in the list");
}

TEST_P(TwoServers, ChangesWhileTheListenerIsCutOffAreNotMissed) {
  if (GetParam() != "postgres") GTEST_SKIP() << "SQLite reads its counters at every look";
  Session ana = newUser(first, "Ana");
  ASSERT_EQ(upload(first, ana, "Uno"), "1");
  ASSERT_EQ(httpGet(second.port(), "/alv/game/levels/1").status, 200u);
  // Cut every listening connection, change something while they are away, and look once they
  // are back: what was announced meanwhile reached nobody.
  auto conn = openConnection(db.url());
  // Counts connections to this database whose latest statement was a LISTEN that has finished
  // (idle). The start time leaves out the ones cut below, which may still be listed for a moment.
  const std::string listeningSince =
      "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND query LIKE 'LISTEN%' "
      "AND state = 'idle' AND backend_start > CAST(? AS timestamptz)";
  // Taken from the database's clock, the one backend_start is measured by, so a clock difference
  // with this machine cannot matter. It travels as text and is cast back in the query above.
  std::string cut = *conn->query("SELECT CAST(clock_timestamp() AS text)", {}).at(0).at(0);
  // The pattern is anchored at the start, so this connection, whose own statement begins with
  // SELECT, does not end itself.
  conn->query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
              "AND query LIKE 'LISTEN%'",
              {});
  ASSERT_EQ(admin({"remove-level", "1"}), 0);
  // One listening connection per server makes two; the count comes back as text.
  auto back = [&] { return conn->query(listeningSince, {cut}).at(0).at(0) == "2"; };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!back() && std::chrono::steady_clock::now() < deadline) {
  }
  ASSERT_TRUE(back()) << "the servers did not listen again";
  // Asked once, without expectSoon: a server that listens again must already distrust what it kept
  // from before the cut.
  EXPECT_EQ(httpGet(second.port(), "/alv/game/levels/1").status, 404u);
  EXPECT_EQ(httpGet(first.port(), "/alv/game/levels/1").status, 404u);
}

INSTANTIATE_TEST_SUITE_P(Backends, TwoServers, ::testing::ValuesIn(backends()), BackendName());

}  // namespace
