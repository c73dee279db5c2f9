#pragma once
// The tables that give meaning to the names stored in level files.
#include <optional>
#include <span>
#include <string_view>

namespace voltea {

// An object kind by name and, where the kind table numbers it, by number (-1 otherwise).
struct KindRef {
  std::string_view name;
  int number = -1;
};

struct ItemIdentifier {
  std::string_view id;  // as stored in the file
  KindRef editor;       // the editor piece
  KindRef play;         // the play piece
};

struct SongEntry {
  std::string_view internal;  // as stored on line 5
  std::string_view shown;     // as the editor shows it
  std::string_view song;      // the sound to play
};

// Every identifier the editor stores, in the order of the item table.
std::span<const ItemIdentifier> itemIdentifiers();
// Every song a level can carry, in the editor's order (the first is its starting choice).
std::span<const SongEntry> levelSongs();

// identifier -> play object, or none
std::optional<KindRef> Ids_de_items_editor(std::string_view id);
// identifier -> editor object, or none
std::optional<KindRef> Ids_pass_editor(std::string_view id);
// internal song name -> song, or none
std::optional<SongEntry> Ids_de_musica_editor(std::string_view internal);

// editor object -> identifier to store, or none (start marker, end flags, controls)
std::optional<std::string_view> identifierOfEditorKind(std::string_view editorKind);

}  // namespace voltea
