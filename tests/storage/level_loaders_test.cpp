// The play and edit loaders, run in the whole headless game.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/world.h"
#include "shell/headless_game.h"
#include "storage/level_file.h"
#include "editor/editor_items.h"
#include "storage/level_loaders.h"
#include "storage/level_names.h"
#include "storage/library.h"
#include "../support/temp_dir.h"

namespace voltea {
namespace {

// Three records with known identifiers and a last one with an unknown identifier, which must be
// passed over without stopping the rest from loading.
LevelDraft sampleLevel(double width) {
  LevelDraft d;
  d.width = width;
  d.song = "life";
  // The first number of a record comes back as x, the third as xscale and the fifth as the angle:
  // the second record gives the spike its x of 1500 and angle of 45.
  d.records = {{1200, 450, 2, 1, 0, "obj_piso_01_e"},
               {1500, 100, 1, 1, 45, "obj_ENE_01_e"},
               {1800, 150, 1, 1, 0, "obj_PMINI_e"},
               {1900, 150, 1, 1, 0, "not_an_item"}};
  return d;
}

struct LoaderGame {
  // Declared before the game, so the folder exists when the game is built on its path and is
  // removed only after the game is destroyed.
  testing::TempDir dir{"storage"};
  HeadlessGame game{HeadlessOptions::in(dir.path())};
  // Enters the play room and then sets the globals. The loader reads them on the first step, so a
  // test calls this before stepping and can still change other globals in between.
  void play(const std::string& level, const std::string& from = "MENU_01") {
    ASSERT_TRUE(game.startIn("roo_level"));
    game.globals().thelevel = level;
    // The room the loader goes back to when the level cannot be read.
    game.globals().roomexit = game.content().rooms.find(from);
  }
};

TEST(PlayLoader, BuildsTheLevelFromItsFile) {
  LoaderGame t;
  ASSERT_EQ(saveLevelToLibrary(t.game.files(), "mine", sampleLevel(3000)).result, SaveResult::Saved);
  t.play("mine");
  t.game.step();
  EXPECT_EQ(t.game.count("C_MUSICA_XD"), 0) << "no built-in music in a user level";
  EXPECT_EQ(t.game.count("PISO_01e"), 1);
  EXPECT_EQ(t.game.count("O_ENE_01"), 1);
  EXPECT_EQ(t.game.count("O_MINIS"), 1);
  Instance* spike = t.game.first("O_ENE_01");
  EXPECT_EQ(spike->angle, 45);
  EXPECT_EQ(t.game.first("PISO_01e")->xscale, 2);
  Instance* end = t.game.first("O_end");
  ASSERT_NE(end, nullptr);
  // One step has run since the end was placed, at 15 pixels a frame, so it stands at 2985.
  EXPECT_NEAR(end->x, 3000 - 15, 1e-9) << "placed at the width, then scrolled one frame";
  EXPECT_EQ(end->y, 0);
  EXPECT_TRUE(t.game.sound().isPlaying("life"));
  auto plays = t.game.events("sound_play");
  // isPlaying would also hold if the song had been started twice, so the start events are counted
  // as well.
  EXPECT_EQ(std::count_if(plays.begin(), plays.end(), [](auto& e) { return e["name"] == "life"; }), 1);
  EXPECT_EQ(t.game.count("obj_control_receive"), 0);
}

TEST(PlayLoader, AnEmptyLevelPlaysToItsEndAndIsMarkedVerifiedEvenInPractice) {
  // Both values of the save global must end with the flag written.
  for (double save : {0.0, 1.0}) {
    LoaderGame t;
    LevelDraft empty;
    empty.width = 2000;
    ASSERT_EQ(saveLevelToLibrary(t.game.files(), "empty", empty).result, SaveResult::Saved);
    t.play("empty");
    t.game.globals().save = save;
    // Hold the ball in the room: flip whenever it nears an edge.
    bool done = t.game.stepUntil(
        [&] {
          Instance* ball = t.game.first("P_FLYNG");
          bool flipped = t.game.globals().grav == 1;
          // Clicks only when the ball has passed the bound it is moving towards. Checking grav as
          // well stops a click on every frame: once a ball at y 265 is flipped, the first half is
          // false and the second waits until y is under 240.
          if (ball && ((!flipped && ball->y > 260) || (flipped && ball->y < 240))) t.game.click(400, 250);
          return t.game.count("O_LEVEL_COMPLETED") > 0;
        },
        400);
    // The end is due after about (2000 - 200) / 15 = 120 frames, so the limit of 400 only stops a
    // run that never completes.
    ASSERT_TRUE(done) << "save " << save;
    // 2000 pixels at 15 a frame, less the ball's x, in frames.
    EXPECT_NEAR(static_cast<double>(t.game.world().frame()), (2000 - 200) / 15.0, 3);
    // Read back from the level file, so the flag has to be on disk and not just in the running
    // game.
    EXPECT_EQ(loadVerifiedFlag(t.game.files(), *levelFileOf("empty")), 1);
  }
}

TEST(PlayLoader, AnUnreadableLevelSaysSoAndGoesBack) {
  // A plain name without a file, a path-like name and an empty name must all end the same way.
  for (std::string level : {"gone", "../escape", ""}) {
    LoaderGame t;
    t.play(level);
    t.game.step(2);
    auto messages = t.game.events("message");
    // ASSERT rather than EXPECT, because the next line reads the first element.
    ASSERT_EQ(messages.size(), 1u) << level;
    EXPECT_EQ(messages[0]["text"], kLevelUnreadableMessage);
    EXPECT_EQ(t.game.world().roomName(), "MENU_01") << level;
  }
}

TEST(PlayLoader, ALevelGoneAtARestartSaysSoAndGoesBackWithoutFreeingTheLoader) {
  // The loader's room start asks for another room; that change must wait for it to return
  // (a room entered between frames runs its room start outside any frame).
  LoaderGame t;
  ASSERT_EQ(saveLevelToLibrary(t.game.files(), "mine", sampleLevel(3000)).result, SaveResult::Saved);
  t.play("mine");
  t.game.step(3);
  ASSERT_EQ(t.game.count("PISO_01e"), 1);
  // Deleted on disk after the level has loaded, so the restart is the first to meet the missing
  // file.
  std::filesystem::remove(std::filesystem::path(t.dir.path()) / "mine.cry");
  t.game.world().restartRoom();
  // No step has run since restartRoom, so the loader's request for another room was carried out
  // before that call returned.
  EXPECT_EQ(t.game.world().roomName(), "MENU_01");
  t.game.step(2);
  auto messages = t.game.events("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["text"], kLevelUnreadableMessage);
}

TEST(PlayLoader, AListedFileThatCannotBeOpenedGoesBackWhenEnteredBetweenFrames) {
  LoaderGame t;
  // A folder stands where the level file should be, so the name is present on disk but cannot be
  // read as a file.
  std::filesystem::create_directories(std::filesystem::path(t.dir.path()) / "locked.cry");
  ASSERT_TRUE(t.game.startIn("MENU_01"));
  t.game.step();
  t.game.globals().thelevel = "locked";
  // Differs from the room the game started in, so arriving there shows that the loader followed
  // roomexit.
  t.game.globals().roomexit = t.game.content().rooms.find("MENU_LVS");
  t.game.world().gotoRoom(t.game.content().rooms.find("roo_level"));
  EXPECT_EQ(t.game.world().roomName(), "MENU_LVS");
  t.game.step(2);
  // Still there after two frames, so no second room change was left waiting.
  EXPECT_EQ(t.game.world().roomName(), "MENU_LVS");
  EXPECT_EQ(t.game.events("message").size(), 1u);
}

TEST(PlayLoader, LowDetailRemovesTheDecorationsTheLoaderMakes) {
  for (double low : {0.0, 1.0}) {
    LoaderGame t;
    LevelDraft d;
    d.width = 3000;
    d.records = {{900, 200, 1, 1, 0, "obj_D1_e"}, {1200, 450, 1, 1, 0, "obj_piso_01_e"}};
    ASSERT_EQ(saveLevelToLibrary(t.game.files(), "deco", d).result, SaveResult::Saved);
    t.play("deco");
    // Must be set before the first step, because that is when the loader makes the decorations.
    t.game.globals().low = low;
    t.game.step();
    EXPECT_EQ(t.game.count("O_DECO_007"), low == 1 ? 0 : 1) << "low " << low;
    // The floor comes from the same file and stays in both runs, so low detail takes away the
    // decoration and not the whole level.
    EXPECT_EQ(t.game.count("PISO_01e"), 1);
  }
}

TEST(EditLoader, OpensTheLevelAsEditorPiecesOnlyWhenAsked) {
  LoaderGame t;
  ASSERT_EQ(saveLevelToLibrary(t.game.files(), "mine", sampleLevel(3000)).result, SaveResult::Saved);
  ASSERT_TRUE(t.game.startIn("room_builder"));
  t.game.globals().thelevel = "mine";
  // The request to load. The loader clears it once used, so a later entry to the room starts empty
  // even though thelevel still holds the name.
  t.game.globals().toEdit = 1;
  t.game.step();
  EXPECT_EQ(t.game.globals().toEdit, 0);
  // Counting by the base type takes in the pieces of different kinds: four records less the
  // unknown one.
  EXPECT_EQ(t.game.count("EditorItem"), 3) << "the unknown identifier creates nothing";
  Instance* spike = t.game.first("obj_ENE_01_e");
  ASSERT_NE(spike, nullptr);
  EXPECT_EQ(spike->x, 1500);
  EXPECT_EQ(spike->angle, 45);
  EXPECT_EQ(static_cast<EditorItem*>(spike)->carried, false);
  ASSERT_EQ(t.game.count("O_end"), 1);
  Instance* end = t.game.first("O_end");
  // hspeed is taken off again because x already includes this frame's move. 1800 is the farthest
  // piece that was made, as the record at 1900 made none.
  EXPECT_GE(end->x - end->hspeed, 1800) << "past the farthest piece (before this frame's move)";
  EXPECT_EQ(t.game.count("PISO_01e"), 0) << "no play pieces in the editor";

  // Entering the editor again starts empty.
  t.game.world().restartRoom();
  t.game.step();
  EXPECT_EQ(t.game.count("EditorItem"), 0);
}

TEST(EditLoader, AListedNameWithoutAFileStillOpensTheEditor) {
  LoaderGame t;
  ASSERT_TRUE(t.game.startIn("room_builder"));
  t.game.globals().thelevel = "listed_only";
  t.game.globals().toEdit = 1;
  t.game.step();
  // Unlike the play loader, this one stays in its room when there is no file and leaves an empty
  // level with an end. The request is still used up.
  EXPECT_EQ(t.game.world().roomName(), "room_builder");
  EXPECT_EQ(t.game.count("EditorItem"), 0);
  EXPECT_EQ(t.game.count("O_end"), 1);
  EXPECT_EQ(t.game.globals().toEdit, 0);
}

}  // namespace
}  // namespace voltea
