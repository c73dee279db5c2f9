// What the store keeps and forgets, on each backend.
#include <gtest/gtest.h>

#include "level_store.h"
#include "test_support.h"

using namespace voltea::server;
using namespace voltea::server::testing;

namespace {

class Store : public ::testing::TestWithParam<std::string> {
 protected:
  TestDatabase db{GetParam()};
  LevelStore store{openConnection(db.url())};
  void SetUp() override { store.createSchema(); }
};

TEST_P(Store, FailedLoginsOutsideTheWindowAreForgottenForEveryName) {
  for (int i = 0; i < 3; ++i) store.recordFailedLogin("once", 100 + i, 0);
  store.recordFailedLogin("Other", 1000, 0);
  EXPECT_EQ(store.countFailedLogins("ONCE", 0), 3);
  // A failure of another name, later, clears the old ones of every name.
  store.recordFailedLogin("other", 2000, 1500);
  EXPECT_EQ(store.countFailedLogins("once", 0), 0);
  EXPECT_EQ(store.countFailedLogins("other", 0), 1);
}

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
