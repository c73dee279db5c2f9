#pragma once
// Practice mode: checkpoint snapshots "save1" to "save51".
#include <string>

namespace voltea {

class World;

constexpr int kMaxCheckpoints = 51;

// "save" followed by `n` in decimal.
std::string checkpointFile(int n);

// Takes checkpoint snapshot `n` of the running state.
bool writeCheckpoint(World& world, int n);

// After a practice death: back to checkpoint `save`. A checkpoint that does not read back
// restarts the level from its beginning in practice mode, with `save` 1 and a fresh snapshot 1.
void returnToCheckpoint(World& world);

}  // namespace voltea
