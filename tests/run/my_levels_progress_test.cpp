// My Levels shows each level's best runs and attempts beside its name.
#include <gtest/gtest.h>

#include "online/level_entry.h"
#include "run_fixture.h"
#include "run/progress.h"
#include "storage/level_file.h"
#include "storage/library.h"

namespace voltea::testing {
namespace {

// Plays one saved level until the ball dies, then checks that the level list shows that attempt
// and leaves an untried level's progress empty. Two games run one after the other over the same
// temporary directory, so what the second shows about the first's run must have come through
// files.
TEST(MyLevelsProgress, TriedLevelsShowTheirBestRunsAndAttempts) {
  TempDir dir;
  auto game = std::make_unique<HeadlessGame>(testContent(), HeadlessOptions::in(dir.path().string()));
  LevelDraft draft;
  draft.width = 3000;
  ASSERT_EQ(saveLevelToLibrary(game->files(), "Tried", draft).result, SaveResult::Saved);
  ASSERT_EQ(saveLevelToLibrary(game->files(), "Untried", draft).result, SaveResult::Saved);
  game->startIn("roo_level");
  game->globals().thelevel = "Tried";
  ASSERT_TRUE(game->stepUntil([&] { return game->count("P_MUERTE") > 0; }, 300));

  // A new game object holds none of the first one's memory; only the directory carries over.
  game = std::make_unique<HeadlessGame>(testContent(), HeadlessOptions::in(dir.path().string()));
  game->startIn("roo_view_levels");
  game->step(2);
  std::map<std::string, std::string> shown;
  game->world().forEach<obj_nivelJugable>([&](obj_nivelJugable& e) { shown[e.nivel] = e.progreso; });
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown["Untried"], "");
  // A result of 0 from rfind with position 0 means the text starts with "Normal ".
  EXPECT_EQ(shown["Tried"].rfind("Normal ", 0), 0u) << shown["Tried"];
  EXPECT_NE(shown["Tried"].find("Intentos 1"), std::string::npos) << shown["Tried"];
}

}  // namespace
}  // namespace voltea::testing
