#pragma once
// The input a frame sees: what went down or up this frame, what is held, and the pointer.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace voltea {

enum class Key {
  None, Space, Enter, Escape, Backspace, Left, Right, Up, Down, Shift, Ctrl,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Tab,
  Count
};

// "space", "a", "0", ... as in headless scripts; Key::None if unknown.
Key keyFromName(std::string_view name);
std::string_view keyName(Key key);

enum class MouseButton { Left = 0, Right = 1 };

// A game controller's buttons in the standard layout (A is the bottom face button).
enum class PadButton { A, B, X, Y, Start, Back, Up, Down, Left, Right, Count };

// "a", "start", "up", ... as in headless scripts; PadButton::Count if unknown.
PadButton padButtonFromName(std::string_view name);

struct ButtonState {
  bool held = false, pressed = false, released = false;  // pressed/released: this frame
};

// One stroke of a key: its press, or a repeat the keyboard sends while it is held. `at` is
// where it fell in the frame's typed text, so that text fields apply both in order.
struct KeyStroke {
  Key key = Key::None;
  size_t at = 0;
  bool shift = false;  // Shift held at the stroke
};

struct InputState {
  std::array<ButtonState, static_cast<size_t>(Key::Count)> keys{};
  std::array<ButtonState, 2> mouse{};
  // Every controller's buttons together (the left stick counts as the d-pad).
  std::array<ButtonState, static_cast<size_t>(PadButton::Count)> pads{};
  // Pointer in window coordinates of the 889x500 game screen.
  double pointerX = 0, pointerY = 0;
  std::string typed;  // text typed this frame (for text fields)
  std::vector<KeyStroke> strokes;  // this frame's key strokes, repeats included, in order

  ButtonState& key(Key k) { return keys[static_cast<size_t>(k)]; }
  const ButtonState& key(Key k) const { return keys[static_cast<size_t>(k)]; }
  ButtonState& button(MouseButton b) { return mouse[static_cast<size_t>(b)]; }
  const ButtonState& button(MouseButton b) const { return mouse[static_cast<size_t>(b)]; }
  ButtonState& pad(PadButton p) { return pads[static_cast<size_t>(p)]; }
  const ButtonState& pad(PadButton p) const { return pads[static_cast<size_t>(p)]; }

  // Moves to the next frame: held stays, pressed/released and typed text clear.
  void beginFrame();
  void press(Key k);
  // A held key's repeat: a stroke only, neither pressed nor released.
  void repeat(Key k);
  void release(Key k);
  void press(MouseButton b);
  void release(MouseButton b);
  void press(PadButton p);
  void release(PadButton p);
};

// The game screen every coordinate of the window refers to.
constexpr int kScreenWidth = 889;
constexpr int kScreenHeight = 500;

}  // namespace voltea
