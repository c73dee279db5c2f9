// The write-ahead log stays bounded under commits that never pause: past its limit the
// checkpointer takes the commit gate for one round, so that round copies the whole log and the
// next commit starts it from the beginning again.
#include <gtest/gtest.h>

#include <filesystem>

#include "level_store.h"
#include "test_support.h"
#include "wal_checkpointer.h"

using namespace voltea::server;
using namespace voltea::server::testing;

TEST(WalCheckpointer, KeepsTheLogBoundedUnderCommitsThatNeverPause) {
  TestDatabase db("sqlite");
  LevelStore store{openConnection(db.url())};
  store.createSchema();
  WalCheckpointer::leaveCheckpointsToIt(store.connection());
  ASSERT_TRUE(store.createUser("Ana", "e", "h", 1));
  std::int64_t ana = store.findUser("Ana")->id;
  const std::string wal = db.url().substr(std::string("sqlite:").size()) + "-wal";

  WalCheckpointer checkpointer(db.url(), 64);
  const std::vector<NewLevel> group(3, NewLevel{"Nivel", std::string(8000, 'x'), ana, 1});
  std::uintmax_t largest = 0;
  // About 60 KB of log a commit: some 20 MB in all, which the log grows to without the gate.
  for (int i = 0; i < 300; ++i) {
    CommitGate::Commit passing(&checkpointer.commitGate());
    store.addLevels(group);
    largest = std::max(largest, std::filesystem::file_size(wal));
  }
  EXPECT_LT(largest, 8u << 20);
}
