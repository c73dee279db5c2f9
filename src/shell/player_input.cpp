/*
 * Works on a copy of the device input: controller buttons are first turned into keys, then on a
 * menu the focus handles the result, while elsewhere the focus is reset.
 */
#include "shell/player_input.h"

#include "menus/screen_map.h"
#include "platform/engine/world.h"

namespace voltea {

void PlayerInput::padKeys(bool menu, InputState& input) {
  auto held = [&](PadButton p) { return input.pad(p).held; };
  std::array<bool, static_cast<size_t>(Key::Count)> want{};
  if (menu) {
    want[size_t(Key::Escape)] = held(PadButton::B) || held(PadButton::Back);
  } else {
    want[size_t(Key::Space)] = held(PadButton::A) || held(PadButton::B) || held(PadButton::X) || held(PadButton::Y);
    want[size_t(Key::Escape)] = held(PadButton::Start);
  }
  // heldByPad_ remembers the last frame, as the device input never carries these keys. A button
  // held for two frames gives a press, then plain held, then a release, unless the keyboard still
  // holds the key.
  for (size_t k = 1; k < want.size(); ++k) {
    Key key = Key(k);
    ButtonState& s = input.key(key);
    bool keyboard = s.held;  // the keyboard may hold the same key
    if (want[k] && !heldByPad_[k]) input.press(key);
    else if (want[k]) s.held = true;
    else if (heldByPad_[k] && !keyboard) {
      s.held = true;
      input.release(key);
    }
    heldByPad_[k] = want[k];
  }
}

InputState PlayerInput::prepare(World& world, const InputState& devices) {
  InputState input = devices;
  // Before the first frame no room is entered yet: the start-up room is no menu.
  bool menu = world.room() >= 0 && screenInfo(world.roomName()) != nullptr && !world.roomChangePending();
  padKeys(menu, input);
  if (menu) focus_.apply(world, input);
  else focus_.reset();
  return input;
}

}  // namespace voltea
