#pragma once
// The editor's undo and redo: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, two buttons on the tool bar,
// and the watcher that turns each finished gesture into one step of the history.
#include "editor/editor_button.h"
#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class World;

// Watches the level: when a gesture has ended (nothing carried, turned, sized or framed)
// and something may have changed, what changed becomes one step.
class obj_historial : public Instance {
  VOLTEA_KIND(obj_historial, 580)
 public:
  obj_historial() { visible = false; }
  void onCreate() override;
  void onRoomStart() override;
  void onBeginStep() override;
  void onEndStep() override;
};

class HistoryButton : public EditorButton {
 public:
  void onStep() override;

 protected:
  double viewY() const override;
  virtual bool possible() const = 0;
};

class obj_deshacer : public HistoryButton {
  VOLTEA_KIND(obj_deshacer, 581)
 protected:
  double viewX() const override;
  bool possible() const override;
  void act() override;
};

class obj_rehacer : public HistoryButton {
  VOLTEA_KIND(obj_rehacer, 582)
 protected:
  double viewX() const override;
  bool possible() const override;
  void act() override;
};

namespace editor {
// Whether a gesture is under way: a piece carried, turned or sized, or a box being drawn.
bool gestureUnderWay(World& w);
// Records what changed since the last step, unless a gesture is under way.
void commitEdits(World& w);
bool undoEdit(World& w);
bool redoEdit(World& w);
void registerHistoryKinds(KindRegistry& k);
}  // namespace editor

}  // namespace voltea
