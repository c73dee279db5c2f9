#pragma once
// What every online screen shows besides its controls: its title and help lines, and the
// keys that leave it.
#include "platform/engine/instance.h"

namespace voltea {

class obj_pantalla_online : public Instance {
  VOLTEA_KIND(obj_pantalla_online, 701)
 public:
  obj_pantalla_online() { depth = -50; }
  void onKeyPressed(Key key) override;
  void onKeyReleased(Key key) override;
  void onDraw(Renderer& r) override;
};

}  // namespace voltea
