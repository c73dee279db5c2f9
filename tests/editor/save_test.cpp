// Naming and saving a level, leaving the editor, and the saved level played and re-edited.
#include "editor_fixture.h"

#include "editor/name_dialog.h"
#include "storage/level_file.h"
#include "storage/library.h"
#include "storage/scrambler.h"

namespace voltea {
namespace {

using testing::EditorGame;

void openDialog(EditorGame& t) {
  t.clickOn("ob_bt_gear");
  t.clickOn("obj_jugar_e");
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(t.game.count("obj_levelname"), 1);
}

void type(EditorGame& t, const std::string& text) {
  // The text waits in the input until a step hands it to the field.
  t.game.input().typed = text;
  t.game.step();
}

EditorItem* standing(EditorGame& t, const char* kind, double x, double y) {
  auto* i = static_cast<EditorItem*>(t.w().create(t.w().kinds().byName(kind)->number, x, y));
  // A piece fresh from create counts as carried by the cursor with a click pending. Clearing both
  // makes it one that has been put down, so later clicks on buttons do not move it.
  i->carried = i->clickPending = false;
  return i;
}

// Digits and punctuation are dropped one by one rather than refusing the whole input, a run of
// spaces shrinks to one, and 26 letters are cut after the twentieth, "t".
TEST(NameField, TakesLettersAndSingleSpacesUpToTwenty) {
  EXPECT_EQ(obj_levelname::typedInto("", "ab1c!d"), "abcd");
  EXPECT_EQ(obj_levelname::typedInto("ab", "  c"), "ab c");
  EXPECT_EQ(obj_levelname::typedInto("", "abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnopqrst");
  EXPECT_EQ(obj_levelname::typedInto("abcdefghijklmnopqrst", " x"), "abcdefghijklmnopqrst");
  EditorGame t;
  openDialog(t);
  type(t, "Mi nivel 2");
  auto* field = t.w().first<obj_levelname>();
  // The 2 is dropped but the space before it stays, so a name can end in a space while it is being
  // typed; Backspace then takes that space.
  EXPECT_EQ(field->text, "Mi nivel ");
  t.game.tap(Key::Backspace);
  t.game.step();
  EXPECT_EQ(field->text, "Mi nivel");
}

TEST(Save, WritesTheLevelListsItAndStaysInTheEditor) {
  EditorGame t;
  standing(t, "obj_piso_01_e", 400, 450);
  // An angle other than zero, so that reading it back as 90 shows it was stored.
  standing(t, "obj_ENE_01_e", 600, 400)->angle = 90;
  standing(t, "obj_starposs", 100, 200);
  standing(t, "obj_FINAL_e", 1500, 200);
  openDialog(t);
  type(t, "Primero");
  t.clickOn("obj_bt_crear");
  t.game.step();
  EXPECT_EQ(t.game.world().roomName(), "room_builder");
  EXPECT_EQ(t.game.count("obj_levelname"), 0) << "the dialog closes";
  Files& files = t.game.files();
  EXPECT_TRUE(files.exists("Primero.cry"));
  EXPECT_FALSE(files.exists("Primero.txt"));
  EXPECT_EQ(readLevelList(files), std::vector<std::string>{"Primero"});
  EXPECT_EQ(readLevelAmount(files), 1);
  auto level = loadLevelForEdit(files, "Primero.cry");
  ASSERT_TRUE(level);
  // Four items were put down: two pieces, the music marker and the end flag. Only the first two
  // come back, in the order they were created.
  ASSERT_EQ(level->pieces.size(), 2u) << "the markers are not stored";
  EXPECT_EQ(level->pieces[0].kind.name, "obj_piso_01_e");
  EXPECT_EQ(level->pieces[1].angle, 90);
  auto play = loadLevelForPlay(files, "Primero.cry");
  ASSERT_TRUE(play);
  // A new level is 2000 wide; the flag at 1500 brought it to 2500.
  EXPECT_EQ(play->width, 2500) << "the end flag near the end grew the level";
  ASSERT_TRUE(play->song);
  // No song was chosen, so this is the one a new level starts with.
  EXPECT_EQ(play->song->internal, "Candy_Factory");
}

TEST(Save, SavingAgainReplacesTheFileResetsTheFlagAndListsTheNameOnce) {
  EditorGame t;
  standing(t, "obj_PMINI_e", 400, 200);
  Files& files = t.game.files();
  openDialog(t);
  type(t, "Dos");
  t.game.tap(Key::Enter);  // Enter saves as create does
  t.game.step(2);
  ASSERT_TRUE(files.exists("Dos.cry"));
  // Raised to 1 first, so the 0 read after the second save shows a reset and not a flag that was
  // never set.
  ASSERT_EQ(markLevelVerified(files, "Dos.cry"), RewriteResult::Written);
  ASSERT_EQ(loadVerifiedFlag(files, "Dos.cry"), 1);

  EditorGame& again = t;
  // Entering the room again empties it, so the level is built anew, this time with two pieces: the
  // count of 2 then tells a replaced file from an untouched one or from one added to.
  t.w().gotoRoom(t.game.content().rooms.find("room_builder"));
  t.game.step();
  standing(again, "obj_PMINI_e", 400, 200);
  standing(again, "obj_PMINI_e", 700, 200);
  openDialog(again);
  type(again, "Dos");
  again.clickOn("obj_bt_crear");
  Files& f2 = again.game.files();
  EXPECT_EQ(loadVerifiedFlag(f2, "Dos.cry"), 0);
  EXPECT_EQ(loadLevelForEdit(f2, "Dos.cry")->pieces.size(), 2u);
  EXPECT_EQ(readLevelList(f2), (std::vector<std::string>{"Dos"})) << "listed once, however often saved";
  EXPECT_EQ(readLevelAmount(f2), 1);
}

TEST(Save, RefusedAttemptsTellOnceAndKeepTheDialog) {
  EditorGame t;
  openDialog(t);
  t.clickOn("obj_bt_crear");  // empty: nothing, silently
  EXPECT_TRUE(t.messages().empty());
  type(t, "abc");
  t.game.step(5);
  EXPECT_EQ(t.game.world().roomName(), "room_builder") << "typing saves nothing";
  // Written straight into the field, because typing lets only letters and spaces through and could
  // never produce the colon.
  t.w().first<obj_levelname>()->text = "a:b";
  t.clickOn("obj_bt_crear");
  t.game.step(5);
  EXPECT_EQ(t.messages(), std::vector<std::string>{": no admitido"});
  t.w().first<obj_levelname>()->text = "a/b";
  t.clickOn("obj_bt_crear");
  t.w().first<obj_levelname>()->text = "logged";
  t.clickOn("obj_bt_crear");
  // The name that follows is a valid one, so the missing song is the only ground left for
  // refusing.
  t.g().lamusica.clear();  // only a song list gone wrong could leave it empty
  t.w().first<obj_levelname>()->text = "sin musica";
  t.game.tap(Key::Enter);
  t.game.step();
  auto said = t.messages();
  // Must hold before the messages are picked out by index below.
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[1], levelNameMessage(LevelNameProblem::Reserved));
  EXPECT_EQ(said[2], "Tu nivel no tiene musica!");
  EXPECT_EQ(t.game.count("obj_levelname"), 1);
  EXPECT_EQ(t.w().first<obj_levelname>()->text, "sin musica");
  // A refused name leaves neither a file nor an entry in the list.
  EXPECT_FALSE(t.game.files().exists("logged.cry"));
  EXPECT_TRUE(readLevelList(t.game.files()).empty());
}

TEST(Save, CancelAndASecondPressOfSaveCloseTheDialog) {
  EditorGame t;
  openDialog(t);
  type(t, "abc");
  t.clickOn("obj_bt_cancelar");
  t.game.step();
  EXPECT_EQ(t.game.count("obj_levelname"), 0);
  EXPECT_EQ(t.game.count("obj_bt_crear"), 0);
  // The settings panel stayed open behind the dialog, so the gear is not clicked again; a click
  // there would close the panel.
  t.clickOn("obj_jugar_e");
  EXPECT_EQ(t.w().first<obj_levelname>()->text, "") << "the typed text is gone";
  // The button that opened the dialog closes it when pressed a second time.
  t.clickOn("obj_jugar_e");
  t.game.step();
  EXPECT_EQ(t.game.count("obj_levelname"), 0);
}

TEST(Leave, TheExitButtonAsksOnlyWithUnsavedChangesAndComingBackIsEmpty) {
  {
    EditorGame t;
    t.clickOn("ob_bt_gear");
    t.clickOn("obj_salir_e");
    t.game.step();
    EXPECT_EQ(t.game.world().roomName(), "MENU_EXTRAS");
    EXPECT_TRUE(t.game.events("question").empty()) << "nothing to lose, nothing asked";
  }
  {
    EditorGame t;
    standing(t, "obj_piso_01_e", 400, 450);
    t.game.step();
    // Queued before the clicks, because the question is asked and answered while the exit button
    // is handled.
    t.game.answer(DialogAnswer{DialogAnswer::Kind::No, ""});
    t.clickOn("ob_bt_gear");
    t.clickOn("obj_salir_e");
    t.game.step();
    EXPECT_EQ(t.game.world().roomName(), "room_builder") << "\"no\" stays";
    EXPECT_EQ(t.game.count("EditorItem"), 1);
  }
  EditorGame t;
  standing(t, "obj_piso_01_e", 400, 450);
  t.game.step();
  t.game.answer(DialogAnswer{DialogAnswer::Kind::Yes, ""});
  // A value that leaving must overwrite, so the 0 below is known to come from the exit.
  t.g().nivelentra = -1;
  t.clickOn("ob_bt_gear");
  t.clickOn("obj_salir_e");
  t.game.step();
  EXPECT_EQ(t.game.world().roomName(), "MENU_EXTRAS");
  EXPECT_EQ(t.g().nivelentra, 0);
  EXPECT_EQ(t.game.events("question").size(), 1u);
  EXPECT_TRUE(readLevelList(t.game.files()).empty());
  // No answer is queued for this return, and the editor opens empty; the recovery tests queue a
  // Yes at the same point and get their piece back.
  t.w().gotoRoom(t.game.content().rooms.find("room_builder"));
  t.game.step(2);
  EXPECT_EQ(t.game.count("EditorItem"), 0);
}

TEST(Save, OpeningTheEditorMakesTheLibrary) {
  EditorGame t;
  EXPECT_TRUE(t.game.files().exists("level_list.txt"));
  // The amount reads 0 from a library that has just been made, before any level is added.
  EXPECT_EQ(readLevelAmount(t.game.files()), 0);
}

TEST(RoundTrip, ASavedLevelPlaysAndOpensAgainForEditing) {
  EditorGame t;
  // With the grid off the pieces stay exactly where they are put, which the checks of 500 and 400
  // near the end rely on.
  t.g().grid = 0;
  ASSERT_NE(t.place("L_PISO_01", 500, 400), nullptr);
  ASSERT_NE(t.place("L_ENE_01", 700, 350), nullptr);
  ASSERT_NE(t.place("L_VX2", 900, 200), nullptr);
  t.clickOn("ob_bt_gear");
  t.clickOn("obj_musica_e");
  t.clickOn("obj_dmusica");  // "Life"
  t.clickOn("obj_jugar_e");
  type(t, "Viaje");
  t.clickOn("obj_bt_crear");
  t.game.step();
  ASSERT_TRUE(t.game.files().exists("Viaje.cry"));

  // Played as My Levels plays it.
  t.g().thelevel = "Viaje";
  // Set before the level room is entered, so that the run has a room to go back to.
  t.g().roomexit = t.game.content().rooms.find("roo_view_levels");
  t.w().gotoRoom(t.game.content().rooms.find("roo_level"));
  t.game.step();
  ASSERT_EQ(t.game.world().roomName(), "roo_level");
  // Each editor piece turns into its counterpart for play: obj_piso_01_e becomes PISO_01e. O_end
  // is there although no end flag was placed.
  EXPECT_EQ(t.game.count("PISO_01e"), 1);
  EXPECT_EQ(t.game.count("O_ENE_01"), 1);
  EXPECT_EQ(t.game.count("O_VELOCIDAD_X2"), 1);
  EXPECT_EQ(t.game.count("O_end"), 1);
  EXPECT_TRUE(t.game.sound().isPlaying("life"));

  // Opened again for editing: the same pieces, let go where they were saved.
  t.g().toEdit = 1;
  t.w().gotoRoom(t.game.content().rooms.find("room_builder"));
  t.game.step(2);
  ASSERT_EQ(t.game.world().roomName(), "room_builder");
  // Opening the level uses the request up, so a later visit does not load it again.
  EXPECT_EQ(t.g().toEdit, 0);
  auto items = t.game.all("EditorItem");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->kindInfo().name, "obj_piso_01_e");
  EXPECT_EQ(items[0]->x, 500);
  EXPECT_EQ(items[0]->y, 400);
  EXPECT_FALSE(static_cast<EditorItem*>(items[2])->carried);
  EXPECT_EQ(t.g().lamusica, "life") << "the level keeps its song";
}

}  // namespace
}  // namespace voltea

namespace voltea {
namespace {

TEST(Save, SavingAgainFromTheOpenEditorReplacesTheFileAndListsTheNameOnce) {
  testing::EditorGame t;
  ASSERT_NE(t.place("L_PISO_01", 300, 300), nullptr);
  t.clickOn("ob_bt_gear");
  for (int i = 0; i < 2; ++i) {
    // The panel is opened once, before the loop, and stays open after a save, so the second round
    // can go straight to this button.
    t.clickOn("obj_jugar_e");
    // Only the first round types a name. The second relies on the dialog offering the name of the
    // first save.
    if (i == 0) {
      t.game.input().typed = "Otra";
      t.game.step();
    }
    t.clickOn("obj_bt_crear");
    t.game.step();
    // Added between the two saves, so the files differ: one piece at first, two after the second
    // save.
    if (i == 0) ASSERT_NE(t.place("L_ENE_01", 500, 300), nullptr);
  }
  EXPECT_EQ(readLevelList(t.game.files()), std::vector<std::string>{"Otra"});
  EXPECT_EQ(readLevelAmount(t.game.files()), 1);
  auto level = loadLevelForEdit(t.game.files(), "Otra.cry");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->pieces.size(), 2u) << "the second save replaced the first";
}

}  // namespace
}  // namespace voltea
