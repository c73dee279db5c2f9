// The upload writer stores what queued up while it was busy in one transaction, one bad upload
// in such a group does not sink the others, and an upload whose client has given up (or been
// told 503) is never stored.
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <set>
#include <thread>

#include "test_support.h"
#include "upload_queue.h"

using namespace voltea::server;
using namespace voltea::server::testing;

namespace {

// done is set last, after success as well as after either handler, so an outcome that is done and
// neither busy nor failed holds the new level's id.
struct Outcome {
  std::int64_t id = 0;
  bool failed = false;
  bool busy = false;
  bool done = false;
};

// The three references are held across the co_await, so queue, level and outcome have to outlive
// the coroutine and stay where they are: the vectors the tests pass elements of must not grow once
// an upload is spawned. The default deadline is never reached, and the default settlement is a
// null pointer.
boost::asio::awaitable<void> uploadOne(UploadQueue& queue, NewLevel& level, Outcome& outcome,
                                       UploadQueue::Clock::time_point deadline = UploadQueue::Clock::time_point::max(),
                                       std::shared_ptr<Settlement> settlement = {}) {
  try {
    outcome.id = co_await queue.add(level, deadline, settlement);
  } catch (const PoolBusy&) {
    // Handlers are tried in order, so PoolBusy stands before the general one: an upload turned
    // away counts as busy, one that the store rejects as failed.
    outcome.busy = true;
  } catch (const std::exception&) {
    outcome.failed = true;
  }
  outcome.done = true;
}

// Polls for up to ten seconds, yielding between looks, and then checks the condition once more.
// ASSERT_TRUE needs a function returning void, and on failure it returns from this helper, not
// from the test that called it.
template <class Condition>
void waitFor(Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(condition());
}

class Uploads : public ::testing::TestWithParam<std::string> {
 protected:
  // GoogleTest builds the fixture anew for each test, so no test sees the levels or users of
  // another.
  TestDatabase db{GetParam()};
};

// Eight uploads, L0 to L7: L0 is taken alone, L1 to L7 wait behind it, and L5 has to fail without
// taking its neighbours along.
TEST_P(Uploads, AGroupWithABadUploadStoresTheGoodOnes) {
  LevelStore setup{openConnection(db.url())};
  setup.createSchema();
  ASSERT_TRUE(setup.createUser("Ana", "e", "h", 1));
  std::int64_t ana = setup.findUser("Ana")->id;

  // Another writer holds the tables, so that the uploads queue up behind the first one.
  auto blocker = openConnection(db.url());
  blocker->beginWrite();
  // PostgreSQL takes no table lock when a transaction begins, so there it is asked for by name.
  // EXCLUSIVE conflicts with the lock an INSERT needs but still lets plain reads through.
  if (blocker->dialect() == Dialect::Postgres) blocker->execScript("LOCK TABLE levels IN EXCLUSIVE MODE");

  UploadQueue queue{std::make_unique<LevelStore>(openConnection(db.url()))};
  boost::asio::io_context ioc;
  // Without the guard run() would return as soon as the context had nothing to do, and the runner
  // thread would end before the first upload is spawned.
  auto work = boost::asio::make_work_guard(ioc);
  std::thread runner([&] { ioc.run(); });

  constexpr int kUploads = 8;
  std::vector<NewLevel> levels;
  // The sixth level names a user id that was never created; the others belong to Ana.
  for (int i = 0; i < kUploads; ++i) levels.push_back({"L" + std::to_string(i), "MA==", i == 5 ? 999999 : ana, 2, {}});
  // Sized in full beforehand, because the coroutines keep references to the elements.
  std::vector<Outcome> outcomes(kUploads);
  boost::asio::co_spawn(ioc, uploadOne(queue, levels[0], outcomes[0]), boost::asio::detached);
  waitFor([&] { return queue.taken() == 1; });  // the writer took the first and waits for the lock
  for (int i = 1; i < kUploads; ++i) boost::asio::co_spawn(ioc, uploadOne(queue, levels[i], outcomes[i]), boost::asio::detached);
  // Releasing the lock before all seven are queued could let the writer take them in smaller
  // groups, and L5 might then share its transaction with none of the others.
  waitFor([&] { return queue.waiting() == kUploads - 1; });
  blocker->commit();
  waitFor([&] {
    return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.done; });
  });
  // The guard has to go before the join, or run() would not return and the join would wait for
  // ever.
  work.reset();
  runner.join();

  std::set<std::int64_t> ids;
  for (int i = 0; i < kUploads; ++i) {
    EXPECT_EQ(outcomes[i].failed, i == 5) << i;
    if (!outcomes[i].failed) ids.insert(outcomes[i].id);
  }
  // Seven different ids show that no two good uploads were given the same one; the count and the
  // names below check the rows themselves.
  EXPECT_EQ(ids.size(), kUploads - 1u);
  EXPECT_EQ(setup.levelCount(), kUploads - 1);
  for (const auto& level : setup.listLevels()) EXPECT_NE(level.name, "L5");
}

// Five uploads that differ in deadline and settlement wait on one lock. Two are to be refused as
// busy, and three are to be stored.
TEST_P(Uploads, UploadsPastTheirDeadlineOrGivenUpAreNotStored) {
  LevelStore setup{openConnection(db.url())};
  setup.createSchema();
  ASSERT_TRUE(setup.createUser("Ana", "e", "h", 1));
  std::int64_t ana = setup.findUser("Ana")->id;
  auto blocker = openConnection(db.url());
  blocker->beginWrite();
  if (blocker->dialect() == Dialect::Postgres) blocker->execScript("LOCK TABLE levels IN EXCLUSIVE MODE");

  UploadQueue queue{std::make_unique<LevelStore>(openConnection(db.url()))};
  boost::asio::io_context ioc;
  auto work = boost::asio::make_work_guard(ioc);
  std::thread runner([&] { ioc.run(); });

  std::vector<NewLevel> levels = {{"first", "MA==", ana, 2, {}}, {"late", "MA==", ana, 2, {}}, {"abandoned", "MA==", ana, 2, {}},
                                  {"begun", "MA==", ana, 2, {}}, {"on time", "MA==", ana, 2, {}}};
  std::vector<Outcome> outcomes(levels.size());
  auto abandoned = std::make_shared<Settlement>();
  auto begun = std::make_shared<Settlement>();
  // Begun before it is even queued, and still expected in the table: a settlement that has begun
  // must not be taken for one given up.
  ASSERT_TRUE(begun->begin());
  // Already past when the upload is queued, and the other deadline an hour away, so the result
  // does not hang on how fast the test runs.
  auto past = UploadQueue::Clock::now() - std::chrono::milliseconds(1);
  auto later = UploadQueue::Clock::now() + std::chrono::hours(1);
  boost::asio::co_spawn(ioc, uploadOne(queue, levels[0], outcomes[0]), boost::asio::detached);
  waitFor([&] { return queue.taken() == 1; });  // the writer waits for the lock with the first
  boost::asio::co_spawn(ioc, uploadOne(queue, levels[1], outcomes[1], past), boost::asio::detached);
  boost::asio::co_spawn(ioc, uploadOne(queue, levels[2], outcomes[2], later, abandoned), boost::asio::detached);
  boost::asio::co_spawn(ioc, uploadOne(queue, levels[3], outcomes[3], later, begun), boost::asio::detached);
  boost::asio::co_spawn(ioc, uploadOne(queue, levels[4], outcomes[4], later, std::make_shared<Settlement>()),
                        boost::asio::detached);
  // The late upload counts among the four, so a deadline that has passed does not keep an upload
  // out of the queue; it is refused later.
  waitFor([&] { return queue.waiting() == 4; });
  // Has to come before the commit: while the writer is stuck on the first upload it cannot have
  // begun this one, so abandon() still succeeds.
  ASSERT_TRUE(abandoned->abandon());  // its client hears 503 now
  blocker->commit();
  waitFor([&] { return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.done; }); });
  work.reset();
  runner.join();

  std::vector<bool> busy;
  for (const auto& o : outcomes) busy.push_back(o.busy);
  // In the order of levels: first, late, abandoned, begun, on time.
  EXPECT_EQ(busy, (std::vector<bool>{false, true, true, false, false}));
  std::set<std::string> stored;
  for (const auto& level : setup.listLevels()) stored.insert(level.name);
  EXPECT_EQ(stored, (std::set<std::string>{"first", "begun", "on time"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, Uploads, ::testing::ValuesIn(backends()), BackendName());

}  // namespace
