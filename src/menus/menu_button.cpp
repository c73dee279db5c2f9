/*
 * Turns mouse events into a button's growth and action, following the ButtonFeel its class
 * returns. A press may grow it or act, a step handles a pointer sliding on or off, a release over
 * it may act, and a release anywhere may shrink it. Classes that override onCreate or onStep need
 * to call these versions as well, or the growth stops working.
 */
#include "menus/menu_button.h"

#include "platform/engine/world.h"
#include "play/kind_sprite.h"

namespace voltea {

void MenuButton::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("grown", grown_);
}

void MenuButton::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
  setGrown(false);
}

bool MenuButton::pointerOver() const {
  double mx = world().mouseX(), my = world().mouseY();
  return world().overlapsRect(*this, Rect{mx - 0.5, my - 0.5, mx + 0.5, my + 0.5});
}

void MenuButton::setGrown(bool grown) {
  grown_ = grown;
  // Computed from restScale() each time, so repeated calls do not add up.
  xscale = yscale = restScale() * (grown ? feel().factor : 1.0);
}

void MenuButton::onStep() {
  ButtonFeel f = feel();
  if (!enabled()) {
    // Covers a button that is disabled while grown, such as an arrow that has just reached its
    // limit.
    if (grown_) setGrown(false);
    return;
  }
  bool held = world().input().button(MouseButton::Left).held;
  if (f.growth == ButtonFeel::Growth::WhileHeld && held && !grown_ && pointerOver()) setGrown(true);
  if (f.shrink == ButtonFeel::Shrink::WhenPointerLeaves && grown_ && !pointerOver()) setGrown(false);
}

void MenuButton::onMousePressed(MouseButton b) {
  if (b != MouseButton::Left || !enabled()) return;
  ButtonFeel f = feel();
  if (f.growth == ButtonFeel::Growth::FromPress) setGrown(true);
  // The held growth shows from the first frame of the press too.
  if (f.growth == ButtonFeel::Growth::WhileHeld) setGrown(true);
  if (f.trigger == ButtonFeel::Trigger::Press) act();
}

void MenuButton::onMouseReleased(MouseButton b) {
  if (b != MouseButton::Left || !enabled()) return;
  if (feel().trigger == ButtonFeel::Trigger::Release) act();
}

void MenuButton::onGlobalMouseReleased(MouseButton b) {
  if (b != MouseButton::Left) return;
  // Does not ask enabled(), so a button disabled during the press still shrinks.
  if (feel().shrink == ButtonFeel::Shrink::OnReleaseAnywhere && grown_) setGrown(false);
}

}  // namespace voltea
