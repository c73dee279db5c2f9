#include "editor/edit_session.h"

#include <map>
#include <memory>

namespace voltea::editor {

namespace {
// One game runs one world; tests run several games in one process, one after another.
std::map<const World*, std::unique_ptr<EditSession>>& sessions() {
  static std::map<const World*, std::unique_ptr<EditSession>> all;
  return all;
}
}  // namespace

EditSession& session(World& w) {
  auto& slot = sessions()[&w];
  if (!slot) slot = std::make_unique<EditSession>();
  return *slot;
}

void resetSession(World& w) { sessions()[&w] = std::make_unique<EditSession>(); }

void endSession(World& w) { sessions().erase(&w); }

}  // namespace voltea::editor
