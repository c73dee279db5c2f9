#pragma once
// Every device the player has, turned into the one input the game reads: in a level any face
// button of a controller is Space (the flip) and Start is Escape (the pause); on a menu
// screen the d-pad and the keys move the focus, A chooses and B or Back is Escape (the way back).
// Every front end runs its frames' input through here, in the frame it arrived.
#include <array>

#include "menus/menu_focus.h"
#include "platform/engine/input.h"

namespace voltea {

class World;

class PlayerInput {
 public:
  // The input the coming frame of `world` sees, made from what the devices gave.
  InputState prepare(World& world, const InputState& devices);
  const MenuFocus& focus() const { return focus_; }
  MenuFocus& focus() { return focus_; }

 private:
  void padKeys(bool menu, InputState& input);

  MenuFocus focus_;
  std::array<bool, static_cast<size_t>(Key::Count)> heldByPad_{};
};

}  // namespace voltea
