// The settings panel: the music chooser, the preview line, the theme button.
#include "editor_fixture.h"

#include "editor/settings_panel.h"
#include "editor/tool_bar.h"

namespace voltea {
namespace {

using testing::EditorGame;

void openPanel(EditorGame& t) { t.clickOn("ob_bt_gear"); }

TEST(MusicChooser, ArrowsAndKeysWrapAroundTheSongList) {
  EditorGame t;
  openPanel(t);
  t.clickOn("obj_musica_e");
  ASSERT_TRUE(t.game.first("obj_umusica")->visible);
  Instance* scroll = t.game.first("obj_scroll");
  // Remembered because Up and Down act on the palette as well as on the song.
  double palette = scroll->y;
  t.game.tap(Key::Up);
  t.game.step(2);
  // Up from the first song, index 0, wraps to the last of five, index 4. The button then wraps
  // forward to 0 and on to 1, and Down reaches 2.
  EXPECT_EQ(t.g().esong, 4);
  EXPECT_EQ(t.g().lamusica, "GoodBye");
  EXPECT_EQ(scroll->y, palette) << "the palette is at its top already";
  t.clickOn("obj_dmusica");
  EXPECT_EQ(t.g().lamusica, "Candy_Factory");
  t.clickOn("obj_dmusica");
  EXPECT_EQ(t.g().lamusica, "life");
  t.game.tap(Key::Down);
  t.game.step(2);
  EXPECT_EQ(t.g().lamusica, "Electrodinamix_2");
  EXPECT_GT(scroll->y, palette) << "the down key scrolls the palette too";
  // Closed, the keys leave the song alone.
  t.clickOn("obj_musica_e");
  // The same key as before, now with the chooser closed, so only that can explain the unchanged
  // song.
  t.game.tap(Key::Down);
  t.game.step(2);
  EXPECT_EQ(t.g().lamusica, "Electrodinamix_2");
}

TEST(MusicPreview, StartsAtTheMarkerOrAt250) {
  for (bool marker : {false, true}) {
    EditorGame t;
    if (marker) {
      auto* m = static_cast<EditorItem*>(t.w().create<obj_starposs>(600, 200));
      m->carried = m->clickPending = false;
    }
    openPanel(t);
    t.clickOn("obj_mmm");
    Instance* line = t.game.first("obj_musicline");
    ASSERT_NE(line, nullptr);
    // The marker at 600 puts the start at 625, 25 to its right; without one it is 250. The line
    // has already moved 7.5 by the time it is checked.
    EXPECT_NEAR(line->x, (marker ? 625 : 250) + 7.5, 1e-9) << "after one frame at step 1";
    EXPECT_FALSE(editor::panelOpen(t.w()));
    EXPECT_TRUE(t.game.sound().isPlaying("Candy_Factory"));
    // The camera stands 99 to the right of where the line was one step earlier, hence the 7.5
    // taken off.
    EXPECT_EQ(t.w().first<ob_editor_camara>()->x, line->x - 7.5 + 99);
  }
}

TEST(MusicPreview, SpeedPortalsChangeItsStepAndTheLevelComesBackAsItWas) {
  EditorGame t;
  auto* portal = static_cast<EditorItem*>(t.w().create<obj_VX3_e>(400, 100));
  portal->carried = portal->clickPending = false;
  t.game.tap(Key::Enter);  // Enter starts it too
  t.game.step(2);
  Instance* line = t.game.first("obj_musicline");
  ASSERT_NE(line, nullptr);
  // Waits until the line is well past the portal at 400, so the step measured next is wholly at
  // the new speed: 12.5 in place of 7.5.
  ASSERT_TRUE(t.game.stepUntil([&] { return line->x > 460; }, 100));
  double before = line->x;
  t.game.step();
  EXPECT_NEAR(line->x - before, 12.5, 1e-9);
  // It runs past the end; the level grows and then comes back to its width.
  t.game.step(300);
  EXPECT_GT(t.w().roomWidth(), 2000);
  // 300 steps of 12.5 are 3750, far beyond the width of 2000. Right then ends the preview, and
  // width, camera, panel, sound and button must all be back at rest.
  t.game.tap(Key::Right);
  t.game.step(2);
  EXPECT_EQ(t.game.count("obj_musicline"), 0);
  EXPECT_EQ(t.w().roomWidth(), 2000);
  EXPECT_EQ(t.w().first<ob_editor_camara>()->x, 350);
  EXPECT_TRUE(editor::panelOpen(t.w())) << "the panel opens when the preview ends";
  EXPECT_FALSE(t.game.sound().isPlaying("Candy_Factory"));
  EXPECT_EQ(t.w().first<obj_mmm>()->state, 0);
}

TEST(MusicPreview, TheGearEndsItAndOpensThePanel) {
  EditorGame t;
  openPanel(t);
  t.clickOn("obj_mmm");
  ASSERT_EQ(t.game.count("obj_musicline"), 1);
  // During a preview the gear does two things in one click: it removes the line and opens the
  // panel that starting the preview had closed.
  t.clickOn("ob_bt_gear");
  EXPECT_EQ(t.game.count("obj_musicline"), 0);
  EXPECT_TRUE(editor::panelOpen(t.w()));
}

TEST(ThemeButton, IsNotAvailable) {
  EditorGame t;
  openPanel(t);
  t.clickOn("obj_tema_e");
  EXPECT_EQ(t.messages(), std::vector<std::string>{"No disponible"});
}

}  // namespace
}  // namespace voltea
