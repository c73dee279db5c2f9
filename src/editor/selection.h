#pragma once
// Box selection: with the move tool, a drag on empty space frames pieces; a press on one of
// the framed pieces then moves, copies, turns, sizes or removes all of them together.
#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class World;
class EditorItem;

class obj_seleccion : public Instance {
  VOLTEA_KIND(obj_seleccion, 583)
 public:
  bool boxOpen = false;
  double boxX = 0, boxY = 0;  // the corner where the drag began
  double leader = 0;           // uid of the piece the cursor works on; 0: none
  double tool = 0;             // the tool of the group gesture
  double lastAngle = 0, lastScale = 1;
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onGlobalMousePressed(MouseButton b) override;
  void onGlobalMouseReleased(MouseButton b) override;
  void onEndStep() override;
  void onDraw(Renderer& r) override;

  // A press with `tool` on a framed piece: true if the whole group takes it.
  bool groupPress(EditorItem& pressed, int tool);
  bool groupUnderWay() const { return leader != 0; }

 private:
  bool pressOnEmptySpace() const;
  void closeBox();
  void followLeader();
};

namespace editor {
bool selectionBoxOpen(World& w);
obj_seleccion* selector(World& w);
void registerSelectionKinds(KindRegistry& k);
}  // namespace editor

}  // namespace voltea
