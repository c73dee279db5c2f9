#pragma once
// Chooses the background music when a room starts: menu tune, level song or practice tune.
#include "platform/engine/instance.h"

namespace voltea {

class C_MUSICA_XD : public Instance {
  VOLTEA_KIND(C_MUSICA_XD, 351)
 public:
  C_MUSICA_XD() { visible = false; }
  void onRoomStart() override;
};

}  // namespace voltea
