#pragma once
// The settings screen's ghost box: the best attempt's ghost ball while playing, on or off
// (kept in the player's profile; low detail shows no ghost either way).
#include "menus/settings.h"

namespace voltea {

class CASILLA_FANTASMA : public CheckBox {
  VOLTEA_KIND(CASILLA_FANTASMA, 1084)
 public:
  void onStep() override;

 protected:
  void toggle() override;
};

}  // namespace voltea
