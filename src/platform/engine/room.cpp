/*
 * Stores room definitions by index with a name map beside them; adding a known name replaces the
 * definition under its old index.
 */
#include "platform/engine/room.h"

namespace voltea {

int RoomRegistry::add(RoomDef def) {
  auto it = byName_.find(def.name);
  if (it != byName_.end()) {
    rooms_[static_cast<size_t>(it->second)] = std::move(def);
    return it->second;
  }
  int index = static_cast<int>(rooms_.size());
  // Must come before the move below, which may leave def.name empty.
  byName_.emplace(def.name, index);
  rooms_.push_back(std::move(def));
  return index;
}

int RoomRegistry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? -1 : it->second;
}

const std::string& RoomRegistry::name(int index) const {
  static const std::string none;
  return valid(index) ? rooms_[static_cast<size_t>(index)].name : none;
}

}  // namespace voltea
