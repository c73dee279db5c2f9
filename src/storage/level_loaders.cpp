#include "storage/level_loaders.h"

#include "editor/editor_items.h"
#include "platform/engine/world.h"
#include "play/music_controller.h"
#include "play/pieces.h"
#include "shell/globals.h"
#include "storage/level_file.h"
#include "storage/level_names.h"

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
  std::optional<EditLevel> level;
  if (auto file = levelFileOf(g.thelevel); file && w.services().files)
    level = loadLevelForEdit(*w.services().files, *file);
  double width = w.roomWidth();
  if (level) {
    for (const LevelPiece& p : level->pieces) {
      // Editor pieces are known by name only; the registry numbers them.
      const KindInfo* kind = w.kinds().byName(std::string(p.kind.name));
      if (!kind) continue;
      LevelPiece numbered = p;
      numbered.kind.number = kind->number;
      Instance* inst = createPiece(w, numbered);
      if (!inst) continue;
      if (auto* item = dynamic_cast<EditorItem*>(inst)) item->carried = false;  // let go where stored
      width = std::max(width, w.bbox(*inst).right);
    }
  }
  w.create<O_end>(width, 0);
  g.toEdit = 0;
  destroy();
}

void registerLoaderKinds(KindRegistry& kinds) {
  kinds.add<obj_control_receive>();
  kinds.add<obj_control_load>();
}

}  // namespace voltea
