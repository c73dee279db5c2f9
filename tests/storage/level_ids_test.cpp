/*
 * Checks the tables that turn the names stored in a level file into game objects and songs. An
 * item identifier leads to a play kind with its number and to an editor kind that bears the
 * identifier's own name, from which the identifier can be found again. Songs are looked up by
 * internal name. In each of these lookups an unknown name gives no value.
 */
#include "storage/level_ids.h"

#include <gtest/gtest.h>

#include <set>

namespace voltea {
namespace {

TEST(ItemIdentifiers, MapEveryStoredKindToItsPlayAndEditorKind) {
  // The pairs follow no rule that could replace the table: obj_D1_e is O_DECO_007 with number 49,
  // while obj_D2_e is O_DECO_004 with 46.
  struct Case { const char* id; const char* play; int number; } cases[] = {
      {"obj_piso_01_e", "PISO_01e", 1},    {"obj_PMINI_e", "O_MINIS", 17},
      {"obj_PNORMAL_e", "O_NORMALES", 18}, {"obj_PGRANDE_e", "O_GRANDE", 19},
      {"obj_PDOBLES_e", "O_CREA", 21},     {"obj_PDESTRUYE_e", "O_DESTRUYE", 20},
      {"obj_VX0_e", "O_VELOCIDAD_X0", 22}, {"obj_VX1_e", "O_VELOCIDAD_X1", 23},
      {"obj_VX2_e", "O_VELOCIDAD_X2", 24}, {"obj_VX3_e", "O_VELOCIDAD_X3", 25},
      {"obj_VX4_e", "O_VELOCIDAD_X4", 26}, {"obj_D1_e", "O_DECO_007", 49},
      {"obj_D2_e", "O_DECO_004", 46},      {"obj_D3_e", "O_DECO_005", 48},
      {"obj_D4_e", "O_DECO_002", 44},      {"obj_ENE_05_e", "O_ENE_05", 11},
      {"obj_ENE_01_e", "O_ENE_01", 7},     {"obj_ENE_03_e", "O_ENE_03", 9},
  };
  // Comparing the sizes makes an identifier added to the table fail here until it has a row of its
  // own.
  ASSERT_EQ(itemIdentifiers().size(), std::size(cases));
  for (const auto& c : cases) {
    std::optional<KindRef> play = Ids_de_items_editor(c.id);
    ASSERT_TRUE(play) << c.id;
    EXPECT_EQ(play->name, c.play);
    EXPECT_EQ(play->number, c.number);
    std::optional<KindRef> editor = Ids_pass_editor(c.id);
    ASSERT_TRUE(editor) << c.id;
    EXPECT_EQ(editor->name, c.id);
    EXPECT_EQ(identifierOfEditorKind(c.id), std::string_view(c.id));
  }
  // Matching is exact and case-sensitive, and the name of a play kind is not accepted as an
  // identifier.
  for (const char* other : {"", "obj_end_e", "obj_start_e", "OBJ_PISO_01_E", "PISO_01e"}) {
    EXPECT_FALSE(Ids_de_items_editor(other)) << other;
    EXPECT_FALSE(Ids_pass_editor(other)) << other;
    EXPECT_FALSE(identifierOfEditorKind(other)) << other;
  }
}

TEST(MusicTable, FiveSongsByInternalName) {
  std::set<std::string_view> shown;
  for (const SongEntry& song : levelSongs()) {
    EXPECT_EQ(Ids_de_musica_editor(song.internal)->song, song.song);
    shown.insert(song.shown);
  }
  EXPECT_EQ(levelSongs().size(), 5u);
  EXPECT_EQ(levelSongs().front().internal, "Candy_Factory");
  EXPECT_EQ(Ids_de_musica_editor("Electrodinamix_2")->shown, "Electrodinamix 2");
  // The shown title and the internal name can differ, and only the internal one can be looked up,
  // so "Good Bye" is in this set but not found below.
  EXPECT_TRUE(shown.count("Good Bye"));
  EXPECT_FALSE(Ids_de_musica_editor("Good Bye"));
  EXPECT_FALSE(Ids_de_musica_editor("Life"));
}

}  // namespace
}  // namespace voltea
