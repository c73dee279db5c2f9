#include "editor/edit_session.h"

#include <map>
#include <memory>

#include "platform/engine/world.h"

namespace voltea::editor {

namespace {
struct Slot {
  std::unique_ptr<EditSession> session;
  int64_t lastFrame = 0;  // frames only count up in one world
};
// One game runs one world; tests run several games in one process, one after another, and
// a new world may stand where an ended one stood.
std::map<const World*, Slot>& sessions() {
  static std::map<const World*, Slot> all;
  return all;
}
}  // namespace

EditSession& session(World& w) {
  Slot& slot = sessions()[&w];
  if (!slot.session || w.frame() < slot.lastFrame) slot.session = std::make_unique<EditSession>();
  slot.lastFrame = w.frame();
  return *slot.session;
}

void resetSession(World& w) {
  Slot& slot = sessions()[&w];
  slot.session = std::make_unique<EditSession>();
  slot.lastFrame = w.frame();
}

void endSession(World& w) { sessions().erase(&w); }

}  // namespace voltea::editor
