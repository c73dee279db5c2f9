/*
 * Draws each default-constructed registry's serial from one atomic counter, starting at 1.
 */
#include "platform/engine/sprite.h"

#include <atomic>

namespace voltea {

SpriteRegistry::SpriteRegistry() {
  static std::atomic<uint64_t> next{1};
  serial_ = next++;
}

}  // namespace voltea
