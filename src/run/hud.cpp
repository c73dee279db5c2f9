#include "run/hud.h"

#include "platform/engine/world.h"
#include "play/kind_sprite.h"

namespace voltea {

void HudObject::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
  imageSpeed = 0;
}

}  // namespace voltea
