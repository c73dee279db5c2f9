// What the store keeps and forgets, on each backend.
#include <gtest/gtest.h>

#include "level_store.h"
#include "login_limits.h"
#include "test_support.h"

using namespace voltea::server;
using namespace voltea::server::testing;

namespace {

class Store : public ::testing::TestWithParam<std::string> {
 protected:
  // Declared before store, so the store's connection is gone by the time the database is removed.
  TestDatabase db{GetParam()};
  LevelStore store{openConnection(db.url())};
  void SetUp() override { store.createSchema(); }
};

TEST_P(Store, LoginAttemptsOutsideTheWindowAreForgottenForEveryName) {
  SqlConnection& sql = store.connection();
  // Only the first limit, three for one name from one client, can be reached here; the two of 100
  // stay out of the way.
  LoginLimits limits{3, 100, 100, /*windowSeconds=*/500};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(reserveLoginAttempt(sql, "once", "c", false, 100 + i, limits).allowed);
  EXPECT_FALSE(reserveLoginAttempt(sql, "once", "c", false, 110, limits).allowed);
  // A released attempt no longer counts.
  LoginAttempt other = reserveLoginAttempt(sql, "other", "c", false, 120, limits);
  releaseLoginAttempt(sql, other.id);
  // Later, an attempt for another name clears the old ones of every name.
  EXPECT_TRUE(reserveLoginAttempt(sql, "other", "c", false, 1000, limits).allowed);
  // At second 1000 the window of 500 no longer covers the attempts made at 100 to 102, and the one
  // from 120 was released. The single row left is the attempt just made.
  EXPECT_EQ(sql.query("SELECT COUNT(*) FROM login_attempts", {}).at(0).at(0), "1");
  EXPECT_TRUE(reserveLoginAttempt(sql, "once", "c", false, 1001, limits).allowed);
}

// createSession is given the hash the login was checked against and refuses once the stored one
// differs. "late" stands for a login that overlapped the change; "first" shows that changing the
// password also ends sessions already open.
TEST_P(Store, NoSessionFromAPasswordChangedDuringTheLogin) {
  ASSERT_TRUE(store.createUser("Ana", "a@b.c", "old hash", 1));
  std::int64_t id = store.findUser("Ana")->id;
  EXPECT_TRUE(store.createSession(id, "old hash", "first", 2, 20));
  store.changePassword(id, "new hash");
  EXPECT_FALSE(store.createSession(id, "old hash", "late", 3, 20));
  EXPECT_FALSE(store.sessionUser(id, "first"));
  EXPECT_FALSE(store.sessionUser(id, "late"));
  EXPECT_TRUE(store.createSession(id, "new hash", "fresh", 4, 20));
  EXPECT_TRUE(store.sessionUser(id, "fresh"));
}

INSTANTIATE_TEST_SUITE_P(Backends, Store, ::testing::ValuesIn(backends()), BackendName());

}  // namespace
