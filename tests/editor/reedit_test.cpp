// Re-editing keeps the level: opened in the editor and saved unchanged, under its own name or
// a new one, a level file comes back with every field as it was and plays the same.
#include "editor_fixture.h"

#include "editor/name_dialog.h"
#include "storage/level_file.h"
#include "storage/level_ids.h"
#include "storage/library.h"
#include "storage/scrambler.h"

namespace voltea {
namespace {

using testing::EditorGame;

// One record of every identifier, with positions, scales and angles that are not defaults.
LevelDraft everyField(int musicType, const std::string& song) {
  LevelDraft d;
  d.width = 5000;
  d.musicType = musicType;
  d.song = song;
  int i = 0;
  // Walking the whole identifier table means an identifier added to it later is covered without
  // touching this test.
  for (const ItemIdentifier& id : itemIdentifiers()) {
    // Scales run through 0.25, 0.5 and so on to 2.75 and start over; quarters are exact in a
    // double.
    double scale = 0.25 + 0.25 * (i % 11);
    // Heights repeat after 19 records and scales after 11, so the two fall together again only
    // after 209. Angles are not wrapped: record 19 would have 37.87 + 323 = 360.87.
    d.records.push_back({150.5 + 230 * i, 40 + 23.25 * (i % 19), scale, scale, 37.87 + 17 * i, std::string(id.id)});
    ++i;
  }
  return d;
}

std::string plain(Files& files, const std::string& name) {
  auto text = readScrambled(files, name + ".cry");
  // EXPECT, because ASSERT cannot be used in a function that returns a value. A missing file
  // records the failure and gives an empty text.
  EXPECT_TRUE(text) << name;
  return text ? *text : "";
}

// Opens `name` for editing as My Levels does, and saves it under `saveAs` without a change.
void reeditAndSave(EditorGame& t, const std::string& name, const std::string& saveAs) {
  // Both globals are set before the room change, since the editor takes the level to open from
  // them on entry.
  t.g().thelevel = name;
  t.g().toEdit = 1;
  t.w().gotoRoom(t.game.content().rooms.find("room_builder"));
  t.game.step(2);
  ASSERT_EQ(t.w().roomName(), "room_builder");
  t.clickOn("ob_bt_gear");
  t.clickOn("obj_jugar_e");
  auto* field = t.w().first<obj_levelname>();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text, name) << "the name it was opened under is offered";
  // Set directly, because typed text is added to what the field already holds, here the old name.
  field->text = saveAs;
  t.clickOn("obj_bt_crear");
  t.game.step();
}

TEST(Reedit, SavedUnchangedEveryFieldComesBackAndPlaysTheSame) {
  struct Case { int flag; int musicType; const char* song; };
  for (Case c : {Case{1, 0, "Frozen_Heart"}, Case{0, 0, "GoodBye"}, Case{2, 1, "Cancion_Propia"}}) {
    SCOPED_TRACE(c.song);
    EditorGame t(false);
    Files& files = t.game.files();
    ensureLibrary(files);
    ASSERT_TRUE(saveLevelFile(files, "Viejo.cry", everyField(c.musicType, c.song)));
    if (c.flag == 1) markLevelVerified(files, "Viejo.cry");
    if (c.flag == 2) markLevelUploaded(files, "Viejo.cry");
    addLevel(files, "Viejo");
    // Read after the marking, so the flag is part of the text that must come back.
    std::string before = plain(files, "Viejo");
    PlayLevel played = readLevelForPlay(before);
    ASSERT_TRUE(t.game.startIn("MENU_EXTRAS"));
    t.game.step();

    reeditAndSave(t, "Viejo", "Viejo");
    EXPECT_EQ(plain(files, "Viejo"), before) << "byte for byte, the flag included";
    // This opens the file the first call has just rewritten, so the copy has been through the
    // editor twice.
    reeditAndSave(t, "Viejo", "Nuevo");
    std::string copy = plain(files, "Nuevo");
    EXPECT_EQ(copy, before) << "a new name keeps it too";

    PlayLevel again = readLevelForPlay(copy);
    EXPECT_EQ(again.width, played.width);
    // Whether a song was found must agree, even for a name that finds none.
    EXPECT_EQ(again.song.has_value(), played.song.has_value());
    ASSERT_EQ(again.pieces.size(), played.pieces.size());
    for (size_t i = 0; i < again.pieces.size(); ++i) {
      // Pieces are compared by position in the list, so their order must survive as well.
      EXPECT_EQ(again.pieces[i].kind.name, played.pieces[i].kind.name);
      EXPECT_EQ(again.pieces[i].x, played.pieces[i].x);
      EXPECT_EQ(again.pieces[i].angle, played.pieces[i].angle);
    }
  }
}

// The level starts with its verified flag at 1, so the 0 at the end can only come from saving the
// change.
TEST(Reedit, AChangeSavesWithFlagZeroAndTheEditorOpensAtTheLevelsWidth) {
  EditorGame t(false);
  Files& files = t.game.files();
  ensureLibrary(files);
  ASSERT_TRUE(saveLevelFile(files, "Viejo.cry", everyField(0, "life")));
  markLevelVerified(files, "Viejo.cry");
  t.g().thelevel = "Viejo";
  t.g().toEdit = 1;
  // The fixture was made without opening the editor, which leaves time to write the level and set
  // the globals first.
  t.open();
  EXPECT_EQ(t.w().roomWidth(), 5000);
  EXPECT_EQ(t.g().lamusica, "life");
  ASSERT_NE(t.place("L_PISO_01", 300, 300), nullptr);
  t.clickOn("ob_bt_gear");
  t.clickOn("obj_jugar_e");
  // The name field is left alone, so the save goes to the name the level was opened under.
  t.clickOn("obj_bt_crear");
  t.game.step();
  EXPECT_EQ(readVerifiedFlag(plain(files, "Viejo")), 0) << "a changed level must be beaten again";
}

}  // namespace
}  // namespace voltea
