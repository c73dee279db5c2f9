#pragma once
// The two loaders that turn a level file into a running level: for play in `roo_level`, and
// for editing in the editor room while `toEdit` is 1.
#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class obj_control_receive : public Instance {
  VOLTEA_KIND(obj_control_receive, 395)
 public:
  obj_control_receive() { visible = false; }
  void onRoomStart() override;
};

class obj_control_load : public Instance {
  VOLTEA_KIND(obj_control_load, 396)
 public:
  obj_control_load() { visible = false; }
  void onRoomStart() override;
};

// Shown when the level to play cannot be read (it was checked when chosen, so it has gone or
// been damaged since); the player is sent back to the screen the level was chosen on.
inline constexpr const char* kLevelUnreadableMessage = "No se pudo leer el nivel";

void registerLoaderKinds(KindRegistry& kinds);

}  // namespace voltea
