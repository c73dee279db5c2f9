#include "run/practice.h"

#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

std::string checkpointFile(int n) { return "save" + std::to_string(n); }

bool writeCheckpoint(World& world, int n) { return world.writeSnapshot(checkpointFile(n)); }

void returnToCheckpoint(World& world) {
  Globals& g = globalsOf(world);
  int n = static_cast<int>(g.save);
  if (n >= 1 && n <= kMaxCheckpoints && world.restoreSnapshot(checkpointFile(n))) return;
  // The level start takes snapshot 1 again in practice mode.
  g.save = 1;
  world.restartRoom();
}

}  // namespace voltea
