/*
 * Enlarging is decided each step, but only the release and cycle-end handlers undo it, so a button
 * stays large when the pointer slides off while held.
 */
#include "run/hud_button.h"

#include "platform/engine/world.h"

namespace voltea {

bool HudButton::pointerOver() const {
  World& w = world();
  return w.instanceAtPoint(w.mouseX(), w.mouseY(), kind()) == this;
}

void HudButton::onStep() {
  if (world().input().button(MouseButton::Left).held && pointerOver()) xscale = yscale = 1.1;
}

void HudButton::onGlobalMouseReleased(MouseButton button) {
  if (button == MouseButton::Left && normalSizeOnRelease()) normalSize();
}

void HudButton::onAnimationEnd() {
  if (normalSizeOnCycleEnd()) normalSize();
}

}  // namespace voltea
