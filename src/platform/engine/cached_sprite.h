#pragma once
// A sprite looked up by name once per registry, for kinds that pick sprites every frame.
#include "platform/engine/sprite.h"

namespace voltea {

class CachedSprite {
 public:
  explicit constexpr CachedSprite(const char* name) : name_(name) {}
  int get(const SpriteRegistry& sprites) const {
    if (owner_ != sprites.serial()) {
      id_ = sprites.find(name_);
      owner_ = sprites.serial();
    }
    return id_;
  }
  const char* name() const { return name_; }

 private:
  const char* name_;
  mutable uint64_t owner_ = 0;
  mutable int id_ = -1;
};

}  // namespace voltea
