#pragma once
// Play from the editor: the level being edited runs in a play room of its own, from its
// start or from where the camera stands, in normal or practice mode. The ball enters with
// the speed, size, theme and mirrored balls that the portals and switches before its place
// give. Dying (in normal mode), Escape, the pause menu's exit and the completion screen all
// come back to the editor exactly as it was left.
#include <vector>

#include "editor/editor_button.h"
#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class World;

inline constexpr const char* kEditorPlayRoom = "roo_editor_prueba";

// What the ball takes over from the pieces before its place.
struct EntryState {
  double velocidad = 1;
  double scala = 0;
  double grav = 0;
  double tema = 13;  // the theme of user levels
  double pisos = 1;
  int twins = 0;     // mirrored balls
  friend bool operator==(const EntryState&, const EntryState&) = default;
};

// Builds the play pieces of the level being played from the editor, moved left so that the
// entry point stands at the ball.
class obj_editor_prueba : public Instance {
  VOLTEA_KIND(obj_editor_prueba, 584)
 public:
  obj_editor_prueba() { visible = false; }
  void onRoomStart() override;
};

// After the level set-up: gives the ball its entry state, then watches for the finish and
// for Escape.
class obj_prueba_estado : public Instance {
  VOLTEA_KIND(obj_prueba_estado, 585)
 public:
  obj_prueba_estado() { visible = false; }
  void onRoomStart() override;
  void onStep() override;
  void onKeyPressed(Key key) override;
};

// Tool-bar button: opens the choice of where to start; P plays from the camera at once,
// Shift+P from the start.
class obj_probar_e : public EditorButton {
  VOLTEA_KIND(obj_probar_e, 586)
 public:
  bool choiceOpen = false;
  bool practice = false;
  void fields(FieldVisitor& v) override;
  void onKeyPressed(Key key) override;

 protected:
  double viewX() const override { return 166; }
  double viewY() const override { return 64; }
  void act() override { choiceOpen = !choiceOpen; }
};

class PlayChoiceButton : public EditorButton {
 protected:
  virtual int row() const = 0;
  double viewX() const override { return 166 + 70; }
  double viewY() const override { return 120 + 54.0 * row(); }
  bool shown() const override;
};

class obj_probar_inicio : public PlayChoiceButton {
  VOLTEA_KIND(obj_probar_inicio, 587)
 protected:
  int row() const override { return 0; }
  void act() override;
};

class obj_probar_aqui : public PlayChoiceButton {
  VOLTEA_KIND(obj_probar_aqui, 588)
 protected:
  int row() const override { return 1; }
  void act() override;
};

class obj_probar_practica : public PlayChoiceButton {
  VOLTEA_KIND(obj_probar_practica, 589)
 public:
  void onStep() override;

 protected:
  int row() const override { return 2; }
  void act() override;
};

namespace editor {
// Leaves the editor for a run of its level; false while a gesture is under way.
bool playFromEditor(World& w, bool fromStart, bool practice);
// The entry state at level x `entryX` of a level of play pieces (left to right).
EntryState entryStateAt(World& w, double entryX, bool takeThem);
// In the editor, the first frame after a run: asks for the editor's state back; the next
// frame, finishes the return.
void returnStep(World& w);
// Whether a run from the editor is under way or returning.
bool returningFromPlay(World& w);
void registerPlayKinds(KindRegistry& k);
}  // namespace editor

}  // namespace voltea
