#pragma once
// The player's music and effects levels and mute, from the globals to the sound backend.
namespace voltea {

class World;

// Hands the levels the globals hold to the sound service; mute silences both.
void applySoundLevels(World& world);

}  // namespace voltea
