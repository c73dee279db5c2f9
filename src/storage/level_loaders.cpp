#include "storage/level_loaders.h"

#include "editor/edit_load.h"
#include "editor/edit_session.h"
#include "editor/editor_items.h"
#include "platform/engine/world.h"
#include "play/music_controller.h"
#include "play/pieces.h"
#include "shell/globals.h"
#include "storage/level_file.h"
#include "storage/level_names.h"
#include "storage/scrambler.h"

namespace voltea {

namespace {

Instance* createPiece(World& w, const LevelPiece& p) {
  Instance* inst = w.create(p.kind.number, p.x, p.y);
  if (!inst) return nullptr;
  inst->xscale = p.xscale;
  inst->yscale = p.yscale;
  inst->angle = p.angle;
  return inst;
}

// Stops every sound and removes the built-in music controller.
void silence(World& w) {
  if (w.services().sound) w.services().sound->stopAll();
  w.destroyAll(C_MUSICA_XD::kKindNumber);
}

}  // namespace

void obj_control_receive::onRoomStart() {
  World& w = world();
  Globals& g = globalsOf(w);
  silence(w);
  std::optional<PlayLevel> level;
  if (auto file = levelFileOf(g.thelevel); file && w.services().files)
    level = loadLevelForPlay(*w.services().files, *file);
  if (!level) {
    if (w.services().dialogs) w.services().dialogs->message(kLevelUnreadableMessage);
    if (w.rooms().valid(g.roomexit)) w.gotoRoom(g.roomexit);
    destroy();
    return;
  }
  if (level->song && w.services().sound) w.services().sound->play(std::string(level->song->song), false);
  for (const LevelPiece& p : level->pieces) createPiece(w, p);
  w.create<O_end>(level->width, 0);
  destroy();
}

void obj_control_load::onRoomStart() {
  World& w = world();
  Globals& g = globalsOf(w);
  if (g.toEdit != 1) {
    destroy();
    return;
  }
  w.destroyAll(O_end::kKindNumber);
  silence(w);
  // A name listed without a readable file (the grid editor stores some levels in another
  // form) still opens the editor, with whatever pieces could be read: here none.
  std::optional<std::string> plain;
  if (auto file = levelFileOf(g.thelevel); file && w.services().files) plain = readScrambled(*w.services().files, *file);
  editor::EditSession& s = editor::session(w);
  if (plain) {
    // The level keeps its width, music and flag: saved unchanged, it plays as before.
    editor::EditedLevel level = editor::readEditedLevel(*plain);
    editor::placeEditedLevel(w, level);
    s.loadedFlag = level.flag;
  }
  // Offered for the next save: a downloaded level's key is no name to save under.
  s.levelName = localLevelFile(g.thelevel) ? g.thelevel : std::string();
  w.create<O_end>(w.roomWidth(), 0);
  g.toEdit = 0;
  destroy();
}

void registerLoaderKinds(KindRegistry& kinds) {
  kinds.add<obj_control_receive>();
  kinds.add<obj_control_load>();
}

}  // namespace voltea
