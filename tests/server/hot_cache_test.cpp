// What the cache keeps: answers only while their counters read the same, level bodies within
// the memory budget (the least recently used go first).
#include <gtest/gtest.h>

#include "hot_cache.h"

using namespace voltea::server;

namespace {

struct FixedFeed : ChangeFeed {
  std::optional<CacheGenerations> current() override { return now; }
  void changedHere(unsigned) override {}
  CacheGenerations now;
};

TEST(HotCache, AnswersOnlyWhileTheirCountersStand) {
  FixedFeed feed;
  HotCache cache(feed, {});
  CacheGenerations at{1, 1, 1};
  cache.keepRecentList(at, "1:a:b|");
  cache.keepLevel(7, at, "MA==");
  cache.keepSession(3, "hash", at, SessionUser{"Ana", false});
  EXPECT_EQ(cache.recentList(at), "1:a:b|");
  EXPECT_EQ(cache.level(7, at), "MA==");
  EXPECT_EQ(cache.session(3, "hash", at)->name, "Ana");
  EXPECT_FALSE(cache.session(3, "other", at));
  EXPECT_FALSE(cache.level(8, at));

  // Each answer depends on its own counter only: an upload leaves bodies and sessions alone.
  CacheGenerations upload{2, 1, 1};
  EXPECT_FALSE(cache.recentList(upload));
  EXPECT_EQ(cache.level(7, upload), "MA==");
  EXPECT_TRUE(cache.session(3, "hash", upload));
  CacheGenerations removal{3, 2, 1};
  EXPECT_FALSE(cache.level(7, removal));
  CacheGenerations sessionEnded{3, 2, 2};
  EXPECT_FALSE(cache.session(3, "hash", sessionEnded));
}

TEST(HotCache, LevelBodiesStayWithinTheirBudget) {
  FixedFeed feed;
  HotCache cache(feed, {.levelBytes = 100, .sessions = 10});
  CacheGenerations at;
  const std::string body(20, 'x');
  for (int id = 1; id <= 5; ++id) cache.keepLevel(id, at, body);  // 100 bytes: all fit
  EXPECT_TRUE(cache.level(1, at));                                 // 1 is now the most recent
  cache.keepLevel(6, at, body);                                    // 2, the least recent, goes
  EXPECT_FALSE(cache.level(2, at));
  for (int id : {1, 3, 4, 5, 6}) EXPECT_TRUE(cache.level(id, at)) << id;
  cache.keepLevel(9, at, std::string(60, 'y'));                    // more than a quarter: not kept
  EXPECT_FALSE(cache.level(9, at));
}

}  // namespace
