#include "run/level_end.h"

#include "platform/engine/world.h"
#include "run/hud.h"
#include "shell/globals.h"
#include "storage/level_file.h"
#include "storage/level_names.h"

namespace voltea {

void endUserLevel(World& world) {
  Globals& g = globalsOf(world);
  if (Sound* sound = world.services().sound) sound->stopAll();
  // The file was read when the level started; if it has gone since, the level still ends.
  if (Files* files = world.services().files)
    if (auto file = levelFileOf(g.thelevel)) markLevelVerified(*files, *file);
  world.create<O_LEVEL_COMPLETED>(0, 0);
}

}  // namespace voltea
