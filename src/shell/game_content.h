#pragma once
// Everything the game is made of: its kinds, sprites and rooms, registered once at start-up.
#include "platform/engine/kind_registry.h"
#include "platform/engine/room.h"
#include "platform/engine/sprite.h"

namespace voltea {

class World;

struct GameContent {
  KindRegistry kinds;
  RoomRegistry rooms;
  SpriteRegistry sprites;
  int startRoom = -1;
};

// Registers every kind, sprite and room; the kind registry comes back finalized.
void buildGameContent(GameContent& content);

// What the game does as it closes (window closed, quit): an edited level that no file holds
// is kept in the editor's recovery file.
void endGame(World& w);

// The first room of the game.
constexpr const char* kStartRoomName = "room_inicio";

}  // namespace voltea
