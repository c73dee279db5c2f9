#pragma once
// A HUD button: drawn at 1.1 times its size while the left button is held over it, back to
// its size when the left button is released anywhere or, for some, when its animation cycle
// ends.
#include "run/hud.h"

namespace voltea {

class HudButton : public HudObject {
  VOLTEA_KIND(BOTON_HUD, 386)
 public:
  void onStep() override;
  void onGlobalMouseReleased(MouseButton button) override;
  void onAnimationEnd() override;

 protected:
  virtual bool normalSizeOnRelease() const { return true; }
  virtual bool normalSizeOnCycleEnd() const { return false; }
  bool pointerOver() const;
  void normalSize() { xscale = yscale = 1; }
};

}  // namespace voltea
