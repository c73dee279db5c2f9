#pragma once
// A 64-bit checksum of the world's state: the room, every global and every field of every
// live instance in creation order (FNV-1a over the values' bytes). Two runs that agree on it
// at a frame are in the same state there, to the bit.
#include <cstdint>

namespace voltea {

class World;

uint64_t stateChecksum(World& world);

// A run's checksums are taken after every this many frames of the level.
inline constexpr int64_t kChecksumInterval = 100;

}  // namespace voltea
