/*
 * Gives pieces their sprite as they are created; a sprite already set to zero or more is kept, as
 * the look-ups run only for a negative one.
 */
#include "play/portals.h"

#include <string>

#include "platform/engine/world.h"
#include "play/kind_sprite.h"
#include "play/theme.h"

namespace voltea {

void PORTAL::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
}

void MARCA::onCreate() {
  if (sprite < 0) sprite = world().sprites().find(spriteName());
}

void ThemeSwitch::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
  blend = themeColor(theme());
}

void FloorStyleSwitch::onCreate() {
  // The cast matters: std::to_string on a double would give "1.000000" instead of "1".
  if (sprite < 0) sprite = world().sprites().find("S_SWITCH_PISOS_" + std::to_string(static_cast<int>(style())));
}

void O_META::onCreate() {
  if (sprite < 0) sprite = world().sprites().find("S_META");
}

}  // namespace voltea
