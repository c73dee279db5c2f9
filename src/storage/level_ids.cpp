/*
 * Holds the item and song tables and searches them from top to bottom for an exact, case-sensitive
 * match. One item row links the identifier in a file to both its editor and its play kind, so the
 * two forward lookups and the reverse one share the same data. Results are views and copies of
 * constant rows and stay valid for the whole run.
 */
#include "storage/level_ids.h"

#include <array>

namespace voltea {
namespace {

// Play kind numbers are those of the kind table; editor pieces are not numbered there.
constexpr std::array<ItemIdentifier, 18> kItems{{
    {"obj_piso_01_e", {"obj_piso_01_e"}, {"PISO_01e", 1}},
    {"obj_PMINI_e", {"obj_PMINI_e"}, {"O_MINIS", 17}},
    {"obj_PNORMAL_e", {"obj_PNORMAL_e"}, {"O_NORMALES", 18}},
    {"obj_PGRANDE_e", {"obj_PGRANDE_e"}, {"O_GRANDE", 19}},
    {"obj_PDOBLES_e", {"obj_PDOBLES_e"}, {"O_CREA", 21}},
    {"obj_PDESTRUYE_e", {"obj_PDESTRUYE_e"}, {"O_DESTRUYE", 20}},
    {"obj_VX0_e", {"obj_VX0_e"}, {"O_VELOCIDAD_X0", 22}},
    {"obj_VX1_e", {"obj_VX1_e"}, {"O_VELOCIDAD_X1", 23}},
    {"obj_VX2_e", {"obj_VX2_e"}, {"O_VELOCIDAD_X2", 24}},
    {"obj_VX3_e", {"obj_VX3_e"}, {"O_VELOCIDAD_X3", 25}},
    {"obj_VX4_e", {"obj_VX4_e"}, {"O_VELOCIDAD_X4", 26}},
    {"obj_D1_e", {"obj_D1_e"}, {"O_DECO_007", 49}},
    {"obj_D2_e", {"obj_D2_e"}, {"O_DECO_004", 46}},
    {"obj_D3_e", {"obj_D3_e"}, {"O_DECO_005", 48}},
    {"obj_D4_e", {"obj_D4_e"}, {"O_DECO_002", 44}},
    {"obj_ENE_05_e", {"obj_ENE_05_e"}, {"O_ENE_05", 11}},
    {"obj_ENE_01_e", {"obj_ENE_01_e"}, {"O_ENE_01", 7}},
    {"obj_ENE_03_e", {"obj_ENE_03_e"}, {"O_ENE_03", 9}},
}};

// Lookups match the first string of a row. Changing it would leave levels already saved with that
// name without a song.
constexpr std::array<SongEntry, 5> kSongs{{
    {"Candy_Factory", "Candy Factory", "Candy_Factory"},
    {"life", "Life", "life"},
    {"Electrodinamix_2", "Electrodinamix 2", "Electrodinamix_2"},
    {"Frozen_Heart", "Frozen Heart", "Frozen_Heart"},
    {"GoodBye", "Good Bye", "GoodBye"},
}};

// The pointer refers to a row of the constant table and needs no release. An empty identifier
// matches no row and gives null.
const ItemIdentifier* findItem(std::string_view id) {
  for (const ItemIdentifier& item : kItems)
    if (item.id == id) return &item;
  return nullptr;
}

}  // namespace

std::span<const ItemIdentifier> itemIdentifiers() { return kItems; }
std::span<const SongEntry> levelSongs() { return kSongs; }

// For example, "obj_D1_e" gives O_DECO_007 with number 49, ready for creation by number.
std::optional<KindRef> Ids_de_items_editor(std::string_view id) {
  if (const ItemIdentifier* item = findItem(id)) return item->play;
  return std::nullopt;
}

// Rows give the editor kind a name only, so its number stays -1 and cannot be used to create an
// object.
std::optional<KindRef> Ids_pass_editor(std::string_view id) {
  if (const ItemIdentifier* item = findItem(id)) return item->editor;
  return std::nullopt;
}

std::optional<SongEntry> Ids_de_musica_editor(std::string_view internal) {
  for (const SongEntry& song : kSongs)
    if (song.internal == internal) return song;
  return std::nullopt;
}

// The reverse search, used on the editor's kind name; without a result there is no identifier to
// store.
std::optional<std::string_view> identifierOfEditorKind(std::string_view editorKind) {
  for (const ItemIdentifier& item : kItems)
    if (item.editor.name == editorKind) return item.id;
  return std::nullopt;
}

}  // namespace voltea
