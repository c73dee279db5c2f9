#pragma once
// Keyboard and controller focus among the buttons of a menu screen. Arrows, Tab or the d-pad
// show it and move it, Enter, Space or the A button choose (a click at the button's middle),
// and a ring shows where it stands. The mouse or a finger takes over as soon as it moves.
#include <array>
#include <optional>
#include <vector>

#include "platform/engine/field_visitor.h"
#include "platform/engine/geometry.h"
#include "platform/engine/input.h"
#include "platform/services/renderer.h"

namespace voltea {

class Instance;
class World;

enum class FocusMove { Next, Previous, Up, Down, Left, Right };

class MenuFocus {
 public:
  // Works on this frame's input of a menu screen before the frame runs: takes the keys it
  // used (so the screen does not see them too), moves the focus and turns a choice into a
  // press this frame and a release the next.
  void apply(World& world, InputState& input);
  // Forgets the focus (a room without menu buttons).
  void reset();

  bool shown() const { return shown_; }
  // A slider chosen with Enter, Space or A is held: Left and Right change it until it is
  // chosen again (or Escape, or the focus moves on).
  bool adjusting() const { return adjusting_; }
  // The focused button, if the focus is shown and the button is still there.
  Instance* target(World& world) const;
  // Draws the ring around the focused button, in game-screen coordinates.
  void draw(World& world, Renderer& r) const;

  // The buttons of the current screen in reading order (rows top to bottom, left to right).
  static std::vector<Instance*> buttons(World& world);
  // A button's box on the game screen, and the point a choice clicks.
  static std::optional<Rect> screenBox(World& world, const Instance& button);
  static Vec2 clickPoint(World& world, const Instance& button);

 private:
  void move(World& world, FocusMove how);
  void choose(World& world, InputState& input, Instance& button);
  void swallow(InputState& input, Key k);
  void hideSwallowed(InputState& input);
  void dropSwallowedStrokes(InputState& input) const;

  bool adjustSlider(World& world, InputState& input, Instance& slider);

  bool shown_ = false;
  bool adjusting_ = false;
  InstanceId target_ = 0;
  InstanceId lastField_ = 0;  // the text field selected last frame
  int room_ = -1;
  int64_t roomFrame_ = 0;  // counts frames in the room, for the ring's pulse
  // A choice's press went down last frame at `clickAt_`; its release follows in the same room.
  bool releasePending_ = false;
  int clickRoom_ = -1;
  Vec2 clickAt_;
  double lastPointerX_ = 0, lastPointerY_ = 0;
  bool pointerKnown_ = false;
  // Keys taken on their press: while held and on their release the screen sees nothing.
  std::array<bool, static_cast<size_t>(Key::Count)> swallowed_{};
};

}  // namespace voltea
