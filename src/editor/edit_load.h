#pragma once
// A level file opened in the editor keeps what makes it play the way it does: its width
// (where it ends), its music type and song, and its verified flag while it stays unchanged.
#include <string>
#include <string_view>

#include "storage/level_file.h"

namespace voltea {

class World;

namespace editor {

struct EditedLevel {
  double flag = 0;
  double width = 0;
  double musicType = 0;
  std::string song;  // line 5 as stored, also a name the song list does not know
  EditLevel pieces;
};

EditedLevel readEditedLevel(std::string_view plain);
// Puts the level into the editor in place of what it holds: pieces let go where stored,
// the width, the music type and the song.
void placeEditedLevel(World& w, const EditedLevel& level);

}  // namespace editor
}  // namespace voltea
