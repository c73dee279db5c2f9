#pragma once
// Levels made in the grid editor: stored in their plain form (the name followed by ".txt"),
// listed in My Levels like the others, played in a room of their own and deleted with their
// plain file.
#include <string>

#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class Files;

inline constexpr const char* kGridPlayRoom = "roo_editor_nivel";

namespace editor {
// A listed name whose level is a grid editor level (a plain file and no level file).
bool isGridLevel(const Files& files, const std::string& name);
// Deletes the plain file of a grid editor level (the list entry is the library's).
bool removeGridLevelFile(Files& files, const std::string& name);
}  // namespace editor

// Builds a grid editor level named by `thelevel` from its plain form, and ends it when the
// ball passes its end.
class obj_control_grid_level : public Instance {
  VOLTEA_KIND(obj_control_grid_level, 590)
 public:
  obj_control_grid_level() { visible = false; }
  void onRoomStart() override;
  void onStep() override;
};

namespace editor {
void registerGridLevelKinds(KindRegistry& k);
}

}  // namespace voltea
