#pragma once
// What a save from the editor writes: the level file of the placed pieces, in the editor's
// order, and the name in the library.
#include <string>

#include "storage/level_file.h"

namespace voltea {

class World;

inline constexpr const char* kNoSongText = "Tu nivel no tiene musica!";
inline constexpr const char* kColonText = ": no admitido";
inline constexpr const char* kSaveFailedText = "No se pudo guardar el nivel";
inline constexpr const char* kSavedText = "Nivel guardado";

// The level as the editor holds it: its width, music and every stored piece.
LevelDraft editorDraft(World& w);
// The same without its records: width and music only.
LevelDraft editorDraftHeader(World& w);

// One save attempt under `name`: refused with a message (no song, ":" in the name, a name
// the library refuses) or silently (empty name, path separators); true once saved. A level
// saved as it was opened keeps its verified flag; one beaten from the editor in its present
// form is saved verified; any other is saved with flag 0.
bool saveEditorLevel(World& w, const std::string& name);

}  // namespace voltea
