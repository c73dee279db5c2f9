// Uploads that carry a winning run: the server plays it again and stores the level verified
// only when it reaches the finish; lists and the replay request show the mark.
#include <gtest/gtest.h>

#include <cstdio>

#include "level_store.h"
#include "platform/engine/input.h"
#include "replay/replay_run.h"
#include "replay_check.h"
#include "storage/level_file.h"
#include "storage/level_line.h"
#include "storage/transport.h"
#include "test_support.h"
#include "../support/winning_run.h"

using namespace voltea;
using namespace voltea::server;
using namespace voltea::server::testing;
using voltea::testing::WinningRun;
using voltea::testing::replayField;
using voltea::testing::winningRun;

namespace {

const std::string kUpload = "/alv/subirlevel.php";
// This request lists the newest level first; the searches below send version=122 instead.
const std::string kRecent = "/alv/game/online_levels.php?version=13";

// One run for the whole program: finding it plays the level.
const WinningRun& run() {
  // Built on the first call and const from then on, so a test that needs a variant changes a copy
  // of the replay. winningRun() reports trouble through GoogleTest, so the first call belongs
  // inside a running test.
  static const WinningRun r = winningRun(2000);
  return r;
}

class VerifiedUploads : public ::testing::TestWithParam<std::string> {
 protected:
  // Registers Ana and logs her in over HTTP, so the uploads carry a session the server itself gave
  // out. A failed ASSERT here makes GoogleTest skip the test's body.
  void SetUp() override {
    ASSERT_GT(run().replay.finishFrame, 0);
    ASSERT_EQ(post("/alv/accounts/registerQVAccount.php", "userName=Ana&password=pw&email=a%40b.c&orvant=1"), "1");
    std::string answer = post("/alv/accounts/loginQVAccount.php", "userName=Ana&password=pw");
    auto comma = answer.find(',');
    ASSERT_NE(comma, std::string::npos) << answer;
    // The login answer is two values around a comma: "7,abc" would become
    // "&accountID=7&userId=abc".
    session = "&accountID=" + answer.substr(0, comma) + "&userId=" + answer.substr(comma + 1);
  }
  std::string post(const std::string& path, const std::string& body) { return httpPost(server.port(), path, body).body; }
  std::string get(const std::string& target) { return httpGet(server.port(), target).body; }
  // An empty replay leaves the field out of the form altogether, which is how an upload without a
  // run looks.
  std::string upload(const std::string& name, const std::string& level, const std::string& replay) {
    // Characters such as +, & and = have a meaning of their own in a form body, so the name, level
    // and replay are encoded. session is already a piece of the form and goes in as it is.
    std::string form = "levelname=" + encode(name) + "&contenido=" + encode(level) + session + "&orvant=1&version=13";
    if (!replay.empty()) form += "&replay=" + encode(replay);
    return post(kUpload, form);
  }

  // The order of these members matters: the server is built from db's URL, and as members are
  // destroyed in reverse, it stops before its database is removed.
  TestDatabase db{GetParam()};
  RunningServer server{db.url()};
  std::string session;
};

// The first upload becomes level 1 and the second level 2; the lists and paths below rely on that
// numbering.
TEST_P(VerifiedUploads, AWinningRunStoresTheLevelVerifiedAndServesItsRun) {
  const std::string field = replayField(run().replay);
  EXPECT_EQ(upload("Ganado", run().transport, field), "1");
  EXPECT_EQ(upload("Sin prueba", run().transport, ""), "1") << "an upload without a run is stored as before";
  // The mark stands once, after the last entry, and is missing when the levels listed include no
  // verified one, as in the search for prueba.
  EXPECT_EQ(get(kRecent), "2:Sin prueba:Ana|1:Ganado:Ana|verified=1");
  EXPECT_EQ(get("/alv/game/online_levels.php?version=122&search=ganado"), "1:Ganado:Ana|verified=1");
  EXPECT_EQ(get("/alv/game/online_levels.php?version=122&search=prueba"), "2:Sin prueba:Ana|");
  EXPECT_EQ(get("/alv/game/levels/1"), run().transport);
  // The run comes back exactly as it was uploaded, not written anew from the parsed replay.
  EXPECT_EQ(get("/alv/game/replays/1"), field);
  // Level 2 exists but has no run, and x is no number; both get the same status.
  EXPECT_EQ(httpGet(server.port(), "/alv/game/replays/2").status, 404u);
  EXPECT_EQ(httpGet(server.port(), "/alv/game/replays/x").status, 404u);
}

// Most cases change one thing about a run that is known to win, so a refusal can be traced to that
// change.
TEST_P(VerifiedUploads, RunsThatDoNotFinishThisLevelAnswerMinus5AndStoreNothing) {
  Replay shortByOne = run().replay;
  // The run still wins, but one frame after the claim: a finish at 300 would be claimed for 299.
  shortByOne.finishFrame -= 1;
  Replay practice = run().replay;
  practice.practice = true;
  Replay noInput = run().replay;
  // Without clicks the ball is not flipped and does not survive to the finish.
  noInput.events.clear();
  // A level 400 pixels wider has a different text, and the hash its replay carries is taken from
  // that text, so neither run fits the other's level.
  const WinningRun other = winningRun(2400);
  struct Case {
    const char* what;
    std::string level, replay;
  } cases[] = {
      {"cut short by a frame", run().transport, replayField(shortByOne)},
      {"for another level", run().transport, replayField(other.replay)},
      {"the right run, another level", other.transport, replayField(run().replay)},
      {"a practice run", run().transport, replayField(practice)},
      {"a run that dies", run().transport, replayField(noInput)},
      {"not Base64", run().transport, "%%%"},
      {"not a replay", run().transport, encodeLine("voltea-replay 99\nnonsense")},
  };
  for (const Case& c : cases) EXPECT_EQ(upload("Nivel", c.level, c.replay), "-5") << c.what;
  // The refused uploads went to this same server, so an empty list shows that none of them left a
  // row behind.
  EXPECT_EQ(get(kRecent), "");
  // The same name and level pass with the matching run, so it was the pairing that was refused
  // above.
  EXPECT_EQ(upload("Nivel", other.transport, replayField(other.replay)), "1");
}

INSTANTIATE_TEST_SUITE_P(Backends, VerifiedUploads, ::testing::ValuesIn(backends()), BackendName());

// Hostile runs are refused within the caps, before they cost their claimed size.
TEST(ReplayChecker, HostileRunsAreRefusedWithinTheirCaps) {
  // header continues the "level " line with the hash and runs on to the events count; events holds
  // the event lines themselves. Count and lines are given apart, so a case can choose both.
  auto withLines = [](const std::string& header, const std::string& events) {
    return encodeLine("voltea-replay 1\ngame 13\nlevel " + header + events + "end\n");
  };
  // Sixteen hex digits and the terminating zero. It is the true hash of the level checked below,
  // so these runs are not turned away for naming another level.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(run().replay.levelHash));
  // Stops short of the finish and events lines, which each case adds with its own numbers.
  const std::string head = std::string(hash) + "\nfps 30\nseed 0\nicon 1\nmode normal\n";
  std::string million;
  const std::string event = "@1 keydown space\n";
  // One event line is 17 bytes, so the text comes to 17 MB; reserving that once spares the loop
  // repeated copying.
  million.reserve(event.size() * 1000000);
  for (int i = 0; i < 1000000; ++i) million += event;
  // The huge finish frame is well-formed text, so its verdict is NotFinished where the others are
  // Unreadable. The garbage string is given its length of 10 because it contains a zero byte, at
  // which a plain C string would end.
  struct Case {
    const char* what;
    std::string replay;
    ReplayVerdict expected;
  } cases[] = {
      {"a million events", withLines(head + "finish 100\nevents 1000000\n", million), ReplayVerdict::Unreadable},
      {"a huge frame number", withLines(head + "finish 100\nevents 1\n", "@999999999999 keydown space\n"),
       ReplayVerdict::Unreadable},
      {"a huge finish frame", withLines(head + "finish 999999\nevents 0\n", ""), ReplayVerdict::NotFinished},
      {"garbage", encodeLine(std::string("\x01\xff\x00garbage", 10)), ReplayVerdict::Unreadable},
      {"empty", "", ReplayVerdict::Unreadable},
  };
  ReplayChecker checker;
  for (const Case& c : cases) {
    ReplayCheck result = checker.check(run().transport, c.replay);
    EXPECT_EQ(result.verdict, c.expected) << c.what << ": " << result.why;
    EXPECT_EQ(result.frames, 0) << c.what << " was refused before it was played";
  }
}

// Both runs are valid replays of a very wide level that cannot be settled by reading them; they
// have to be played until a limit or the game itself ends them.
TEST(ReplayChecker, ARunIsStoppedWhenItsCpuTimeIsUsedUpOrItLeavesTheLevel) {
  WinningRun longLevel;
  LevelDraft wide;
  wide.width = 400000;
  longLevel.plain = levelText(wide);
  longLevel.transport = transportForm(longLevel.plain);
  Replay paused = run().replay;
  // The replay is borrowed from the short level, so its hash has to be taken anew from the long
  // one, or it would be refused before a frame is played.
  paused.levelHash = replayLevelHashOf(ReplayLevel::user(longLevel.plain));
  paused.finishFrame = 40000;
  // Escape goes down on frame 5 and up on frame 6, which pauses the game: the ball stands still
  // while the claimed finish is 40000 frames away. down keeps the event's default type, and up is
  // a copy with its own frame and type.
  ReplayEvent down;
  down.frame = 5;
  down.key = Key::Escape;
  ReplayEvent up = down;
  up.frame = 6;
  up.type = ReplayEvent::Type::KeyUp;
  paused.events = {down, up};

  CheckLimits limits;
  // Far too little for 40000 frames. The second bound below, 1.0, is twenty times this, so a check
  // that overshoots somewhat between two looks at the clock still passes.
  limits.cpuSeconds = 0.05;
  ReplayCheck result = ReplayChecker(limits).check(longLevel.transport, replayField(paused));
  EXPECT_EQ(result.verdict, ReplayVerdict::TooCostly) << result.why;
  EXPECT_LT(result.frames, paused.finishFrame);
  EXPECT_LT(result.cpuSeconds, 1.0);

  // Twice pause leaves for the menu, from where other levels could be finished instead.
  ReplayEvent again = down, againUp = up;
  again.frame = 10;
  againUp.frame = 11;
  paused.events = {down, up, again, againUp};
  // A checker with the default limits, so the tiny CPU budget above does not end this run first.
  result = ReplayChecker().check(longLevel.transport, replayField(paused));
  EXPECT_EQ(result.verdict, ReplayVerdict::NotFinished) << result.why;
  // NotFinished is also the verdict for other runs, such as one with a huge finish frame, so the
  // reason is compared too.
  EXPECT_EQ(result.why, "left the level");
}

// A database made before verified levels keeps its levels and gains the mark.
TEST(VerifiedSchema, AnOlderDatabaseIsUpgradedInPlace) {
  for (const std::string& backend : backends()) {
    TestDatabase db(backend);
    const bool sqlite = backend == "sqlite";
    {
      // This block closes the old connection before the store opens its own on the same database.
      auto old = openConnection(db.url());
      // The levels table here has no column for a run. Either id clause numbers the first row 1,
      // which the level's user_id of 1 relies on.
      old->execScript(std::string("CREATE TABLE users (id ") +
                      (sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY") +
                      ", name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE, email TEXT NOT NULL,"
                      " password_hash TEXT NOT NULL, banned INTEGER NOT NULL DEFAULT 0, created_at BIGINT NOT NULL);"
                      "CREATE TABLE levels (id " +
                      (sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY") +
                      ", name TEXT NOT NULL, name_key TEXT NOT NULL, content TEXT NOT NULL,"
                      " user_id BIGINT NOT NULL REFERENCES users(id), created_at BIGINT NOT NULL);"
                      "CREATE INDEX levels_listing ON levels(id, name, user_id);"
                      "INSERT INTO users (name, name_key, email, password_hash, created_at) VALUES ('Ana', 'ana', 'a', 'h', 1);"
                      "INSERT INTO levels (name, name_key, content, user_id, created_at) VALUES ('Viejo', 'viejo', 'MA==', 1, 1);");
    }
    LevelStore store(openConnection(db.url()));
    store.createSchema();
    store.createSchema();  // a second start changes nothing
    // The id 2 shows that numbering goes on after the row that was there before the upgrade.
    EXPECT_EQ(store.addLevel(NewLevel{"Nuevo", "MA==", 1, 2, "cnVu"}), 2) << backend;
    auto recent = store.recentLevels(10);
    ASSERT_EQ(recent.size(), 2u) << backend;
    EXPECT_EQ(recent[0].name, "Nuevo");
    EXPECT_TRUE(recent[0].verified);
    EXPECT_EQ(recent[1].name, "Viejo");
    EXPECT_FALSE(recent[1].verified);
    EXPECT_EQ(store.levelReplay(2), "cnVu");
    // A level from before the upgrade has no run, which is told apart from a run with empty text.
    EXPECT_EQ(store.levelReplay(1), std::nullopt);
    EXPECT_EQ(store.levelContent(1), "MA==");
  }
}

}  // namespace
