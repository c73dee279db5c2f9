#pragma once
// A restore read in full and waiting for the end of the frame (internal to the world's files).
#include "platform/engine/snapshot_codec.h"
#include "platform/engine/world.h"

namespace voltea {

struct World::PendingState {
  SnapshotState state;
};

}  // namespace voltea
