#include "platform/engine/sprite.h"

#include <atomic>

namespace voltea {

SpriteRegistry::SpriteRegistry() {
  static std::atomic<uint64_t> next{1};
  serial_ = next++;
}

int SpriteRegistry::add(SpriteDef def) {
  auto it = byName_.find(def.name);
  if (it != byName_.end()) {
    defs_[static_cast<size_t>(it->second)] = std::move(def);
    return it->second;
  }
  int index = static_cast<int>(defs_.size());
  byName_.emplace(def.name, index);
  defs_.push_back(std::move(def));
  return index;
}

int SpriteRegistry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? -1 : it->second;
}

const std::string& SpriteRegistry::name(int index) const {
  static const std::string none;
  return valid(index) ? defs_[static_cast<size_t>(index)].name : none;
}

}  // namespace voltea
