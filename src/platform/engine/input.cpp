/*
 * Turns key, mouse and pad events into the state one frame sees. A press or release marks its edge
 * only when held changes, so both edges can be set in one frame if a button goes down and up
 * within it. beginFrame must run before a frame's events are fed in, or it would wipe them.
 */
#include "platform/engine/input.h"

#include <array>

namespace voltea {

namespace {
// Indexed by the Key value, so the order here must follow the enum.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "", "space", "enter", "escape", "backspace", "left", "right", "up", "down", "shift", "ctrl",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r",
    "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "tab"};
constexpr std::array<std::string_view, static_cast<size_t>(PadButton::Count)> kPadNames = {
    "a", "b", "x", "y", "start", "back", "up", "down", "left", "right"};

void pressState(ButtonState& s) {
  if (!s.held) s.pressed = true;
  s.held = true;
}

void releaseState(ButtonState& s) {
  if (s.held) s.released = true;
  s.held = false;
}
}

Key keyFromName(std::string_view name) {
  for (size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return Key::None;
}

std::string_view keyName(Key key) { return kNames[static_cast<size_t>(key)]; }

PadButton padButtonFromName(std::string_view name) {
  for (size_t i = 0; i < kPadNames.size(); ++i)
    if (kPadNames[i] == name) return static_cast<PadButton>(i);
  // Count is one past the last button, so callers must check for it before indexing pads.
  return PadButton::Count;
}

void InputState::beginFrame() {
  for (auto& k : keys) k.pressed = k.released = false;
  for (auto& m : mouse) m.pressed = m.released = false;
  for (auto& p : pads) p.pressed = p.released = false;
  typed.clear();
  strokes.clear();
}

void InputState::press(Key k) {
  auto& s = key(k);
  if (!s.held) s.pressed = true;
  s.held = true;
  // Runs even when the key was already held: a second press adds a stroke but no new pressed edge.
  repeat(k);
}

void InputState::repeat(Key k) {
  if (k == Key::None || k == Key::Count) return;
  // With two bytes typed so far this frame, at is 2, placing the stroke after them.
  strokes.push_back(KeyStroke{k, typed.size(), key(Key::Shift).held && k != Key::Shift});
}

void InputState::release(Key k) {
  auto& s = key(k);
  if (s.held) s.released = true;
  s.held = false;
}

void InputState::press(MouseButton b) { pressState(button(b)); }
void InputState::release(MouseButton b) { releaseState(button(b)); }
void InputState::press(PadButton p) { pressState(pad(p)); }
void InputState::release(PadButton p) { releaseState(pad(p)); }

}  // namespace voltea
