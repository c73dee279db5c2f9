#pragma once
namespace voltea {
class World;
// The end of a user level: every sound stops, the level file is marked verified and the
// completion screen opens.
void endUserLevel(World& world);
}  // namespace voltea
