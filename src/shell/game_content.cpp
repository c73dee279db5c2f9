/*
 * Fills the registries in dependency order: kinds are finalized before the rooms that are
 * registered against them, and the start room is looked up last.
 */
#include "shell/game_content.h"

#include "content/rooms/rooms.h"
#include "content/sprites/sprites.h"
#include "editor/autosave.h"
#include "shell/kinds.h"

namespace voltea {

void buildGameContent(GameContent& content) {
  registerSprites(content.sprites);
  registerKinds(content.kinds);
  content.kinds.finalize();
  registerRooms(content.rooms, content.kinds);
  content.startRoom = content.rooms.find(kStartRoomName);
}

void endGame(World& w) { editor::keepUnsavedLevelAtGameEnd(w); }

}  // namespace voltea
