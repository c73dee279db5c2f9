#include "editor/edit_load.h"

#include <algorithm>
#include <vector>

#include "editor/editor_core.h"
#include "editor/editor_items.h"
#include "editor/settings_panel.h"
#include "platform/engine/world.h"
#include "shell/globals.h"
#include "storage/level_ids.h"
#include "storage/level_line.h"

namespace voltea::editor {

EditedLevel readEditedLevel(std::string_view plain) {
  std::vector<std::string_view> lines = splitLines(plain);
  auto value = [&](int line) {
    size_t i = static_cast<size_t>(line - 1);
    return i < lines.size() ? decodeLine(lines[i]) : std::string();
  };
  EditedLevel level;
  level.flag = parseNumber(value(kFlagLine));
  level.width = parseNumber(value(kWidthLine));
  level.musicType = parseNumber(value(kMusicTypeLine));
  level.song = value(kSongLine);
  level.pieces = readLevelForEdit(plain);
  return level;
}

void placeEditedLevel(World& w, const EditedLevel& level) {
  w.destroyAll(EditorItem::kKindNumber);
  for (const LevelPiece& p : level.pieces.pieces) {
    // Editor pieces are known by name only; the registry numbers them.
    const KindInfo* kind = w.kinds().byName(std::string(p.kind.name));
    if (!kind) continue;
    auto* item = dynamic_cast<EditorItem*>(w.create(kind->number, p.x, p.y));
    if (!item) continue;
    item->x = p.x;
    item->y = p.y;
    item->xscale = p.xscale;
    item->yscale = p.yscale;
    item->angle = p.angle;
    // Let go where stored, and with no click of its own pending: the first release over it
    // must not snap it somewhere else.
    item->carried = item->clickPending = false;
  }
  // A file without a usable width keeps the editor's.
  if (level.width >= kViewWidth) {
    w.setRoomSize(static_cast<int>(level.width), w.roomHeight());
    if (ob_editor_camara* cam = camera(w)) cam->maxx = level.width;
  }
  Globals& g = globalsOf(w);
  g.musicaOnline = level.musicType;
  auto songs = levelSongs();
  auto known = std::find_if(songs.begin(), songs.end(), [&](const SongEntry& s) { return s.internal == level.song; });
  if (known != songs.end()) g.esong = static_cast<double>(known - songs.begin());
  // The song as stored, even one the chooser does not list, until the player picks another.
  g.lamusica = level.song;
  keepChosenSong(w);
}

}  // namespace voltea::editor
