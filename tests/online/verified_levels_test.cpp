// A level beaten in this game goes up with its winning run, which the server plays again: the
// lists then say "Verificado" beside its author, and its download brings the author's run.
#include "online/level_entry.h"
#include "online/level_list_controls.h"
#include "online_fixture.h"
#include "replay/best_replays.h"
#include "replay/level_hash.h"
#include "replay/replay_session.h"
#include "replay/watch.h"
#include "storage/level_file.h"
#include "storage/library.h"
#include "storage/transport.h"

namespace voltea::test {
namespace {

void uploadFromMyLevels(OnlineGame& g, const std::string& name) {
  g.open("roo_view_levels");
  g.pressOn("obj_bn_upload", 1);
  obj_nivelJugable* e = entryNamed(g, name);
  ASSERT_NE(e, nullptr);
  g->click(e->x, e->y);
  std::size_t before = g.messages().size();
  ASSERT_TRUE(g->stepUntil([&] { return g.messages().size() > before; }, 200)) << "no answer";
}

// Plays the level from My Levels' file to its end, flipping near the edges.
void beat(OnlineGame& g, const std::string& name) {
  g.globals().thelevel = name;
  g.open("roo_level");
  ASSERT_TRUE(g->stepUntil(
      [&] {
        Instance* ball = g->first("P_FLYNG");
        bool flipped = g.globals().grav == 1;
        if (ball && ((!flipped && ball->y > 260) || (flipped && ball->y < 240))) g->click(400, 250);
        return g->count("O_LEVEL_COMPLETED") > 0;
      },
      600));
}

ReplayLevelId levelIdOf(Files& files, const std::string& file) {
  ReplayLevelId id;
  id.userPlain = levelTextFromTransport(*loadTransportForm(files, file));
  id.hash = replayLevelHash(id.userPlain);
  return id;
}

TEST(VerifiedLevels, ABeatenLevelGoesUpWithItsRunAndIsListedVerified) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("Prueba");
  g.registerAndLogIn(user, "pw");
  ASSERT_TRUE(g->stepUntil([&] { return g.globals().loggin == 1; }, 10));
  std::string name = OnlineGame::uniqueName("Ganado");
  LevelDraft empty;
  empty.width = 2000;
  empty.song = "Candy_Factory";
  ASSERT_EQ(saveLevelToLibrary(g.files(), name, empty).result, SaveResult::Saved);
  beat(g, name);
  std::string runFile = bestReplayFile(levelIdOf(g.files(), name + ".cry"), false);
  ASSERT_TRUE(g->stepUntil([&] { return g.files().exists(runFile); }, 100)) << "the best run is kept";

  uploadFromMyLevels(g, name);
  EXPECT_EQ(g.lastMessage(), "Su nivel se subio correctamente");
  std::string list = recentList();
  size_t at = list.find(":" + name + ":" + user + "|");
  ASSERT_NE(at, std::string::npos) << list;
  std::string id = list.substr(list.rfind('|', at) + 1, at - list.rfind('|', at) - 1);
  EXPECT_NE(list.find("verified=" + id), std::string::npos) << list;

  // Beside a level sent without a run, by a game of an older kind.
  ServerAccount other = serverAccount("Viejo");
  std::string plainName = OnlineGame::uniqueName("Llano");
  ASSERT_EQ(uploadDirect(other, plainName, *loadTransportForm(g.files(), name + ".cry")), "1");

  g.open("roo_online_levels");
  ASSERT_TRUE(g->stepUntil([&] { return entryNamed(g, plainName) != nullptr; }, 100));
  obj_nivelJugable* verified = entryNamed(g, name);
  obj_nivelJugable* unverified = entryNamed(g, plainName);
  ASSERT_NE(verified, nullptr);
  EXPECT_TRUE(verified->verificado);
  EXPECT_FALSE(unverified->verificado);
  EXPECT_TRUE(drawn(g->world(), name + " By " + user + "  Verificado"));
  EXPECT_TRUE(drawn(g->world(), plainName + " By " + other.user));

  // Its download brings the author's run along, as the server keeps it.
  g->click(verified->x, verified->y);
  ASSERT_TRUE(g->stepUntil([&] { return g.room() == "roo_level"; }, 200));
  auto kept = g.files().read(*authorRunFile(id));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(*kept, server().get("/alv/game/replays/" + id));

  // With VER on, the list shows the author's run to its finish and comes back; a level
  // without one says so and stays on the list.
  g.open("roo_online_levels");
  g.pressOn("obj_bn_ver", 1);
  ASSERT_TRUE(g->stepUntil([&] { return entryNamed(g, name) != nullptr; }, 100));
  verified = entryNamed(g, name);
  g->click(verified->x, verified->y);
  ASSERT_TRUE(g->stepUntil([&] { return g.room() == "roo_level" && watchingReplay(g->world()); }, 200));
  ASSERT_TRUE(g->stepUntil([&] { return g->count("O_LEVEL_COMPLETED") > 0; }, 900)) << "the author's run finishes";
  ASSERT_TRUE(g->stepUntil([&] { return g.room() == "roo_online_levels"; }, 600));
  g->step(2);
  EXPECT_FALSE(watchingReplay(g->world()));

  ASSERT_TRUE(g->stepUntil([&] { return entryNamed(g, plainName) != nullptr; }, 100));
  g.pressOn("obj_bn_ver", 1);  // a fresh list starts with VER off
  unverified = entryNamed(g, plainName);
  std::size_t before = g.messages().size();
  g->click(unverified->x, unverified->y);
  ASSERT_TRUE(g->stepUntil([&] { return g.messages().size() > before; }, 200));
  EXPECT_EQ(g.lastMessage(), kNoReplayMessage);
  EXPECT_EQ(g.room(), "roo_online_levels");
}

TEST(VerifiedLevels, ARunTheServerCannotFinishIsToldAndTheLevelStaysUnsent) {
  OnlineGame g;
  g.registerAndLogIn(OnlineGame::uniqueName("Falla"), "pw");
  ASSERT_TRUE(g->stepUntil([&] { return g.globals().loggin == 1; }, 10));
  std::string name = OnlineGame::uniqueName("Roto");
  LevelDraft empty;
  empty.width = 2000;
  empty.song = "Candy_Factory";
  ASSERT_EQ(saveLevelToLibrary(g.files(), name, empty).result, SaveResult::Saved);
  std::string file = name + ".cry";
  ASSERT_TRUE(markLevelVerified(g.files(), file) == RewriteResult::Written);
  // A best run that claims the finish but holds no input: the ball falls.
  ReplayLevelId level = levelIdOf(g.files(), file);
  Replay claimed;
  claimed.levelHash = level.hash;
  claimed.finishFrame = 150;
  ASSERT_TRUE(g.files().write(bestReplayFile(level, false), writeReplay(claimed)));

  uploadFromMyLevels(g, name);
  EXPECT_EQ(g.lastMessage(), "El servidor no pudo comprobar tu nivel");
  EXPECT_EQ(*loadVerifiedFlag(g.files(), file), kFlagVerified) << "it may be sent again";
  EXPECT_EQ(recentList().find(":" + name + ":"), std::string::npos);
}

}  // namespace
}  // namespace voltea::test
