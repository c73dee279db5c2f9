#pragma once
// The tool bar along the top of the playfield view (tools, snap mode, show-tools and gear),
// the scroll handle below the playfield, and the right-angle and scale indicators.
#include <functional>

#include "editor/editor_button.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class World;

// The four tool buttons: each chooses its tool, or goes back to "move" when pressed again.
class ToolButton : public EditorButton {
// Not a kind of its own: the four register under the menu button kind.
 public:
  bool active = false;
  void fields(FieldVisitor& v) override;
  void onStep() override;

 protected:
  virtual int tool() const = 0;
  virtual int slot() const = 0;  // place on the bar, from the left
  double viewX() const override;
  double viewY() const override;
  bool shown() const override;
  void act() override;
};

#define VOLTEA_TOOL_BUTTON(NAME, NUMBER, TOOL, SLOT)     \
  class NAME : public ToolButton {                       \
    VOLTEA_KIND(NAME, NUMBER)                            \
   protected:                                            \
    int tool() const override { return TOOL; }           \
    int slot() const override { return SLOT; }           \
  };

VOLTEA_TOOL_BUTTON(ob_bt_scale, 622, 4, 0)
VOLTEA_TOOL_BUTTON(ob_bt_rotate, 623, 3, 1)
VOLTEA_TOOL_BUTTON(ob_bt_copy, 625, 2, 3)
VOLTEA_TOOL_BUTTON(ob_bt_delete, 626, 1, 4)
#undef VOLTEA_TOOL_BUTTON

// Steps the snap mode 1 -> 2 -> 0 -> 1 and shows the matching grid backdrop.
class ob_bt_grid1 : public EditorButton {
  VOLTEA_KIND(ob_bt_grid1, 624)
 public:
  double mode = 1;
  void fields(FieldVisitor& v) override;
  void onCreate() override;

 protected:
  double viewX() const override;
  double viewY() const override;
  bool shown() const override;
  void act() override;
};

// Opens and closes the bar; closing it leaves the tool and snap mode as they are.
class ob_bt_showtools : public EditorButton {
  VOLTEA_KIND(ob_bt_showtools, 627)
 public:
  bool open = false;
  void fields(FieldVisitor& v) override;
  void onStep() override;

 protected:
  double viewX() const override;
  double viewY() const override;
  void act() override;
};

// Opens and closes the settings panel, on the press.
class ob_bt_gear : public EditorButton {
  VOLTEA_KIND(ob_bt_gear, 628)
 public:
  bool open = false;
  void fields(FieldVisitor& v) override;
  void onStep() override;

  void openPanel();
  // Closes the panel with the name dialog and the music chooser.
  void closePanel();

 protected:
  ButtonFeel feel() const override;
  double viewX() const override;
  double viewY() const override;
  void act() override;
};

// The scroll handle: held and pulled sideways it moves the camera.
class obj_moverr : public Instance {
  VOLTEA_KIND(obj_moverr, 629)
 public:
  static constexpr double kRestX = 600, kRestY = 425;
  bool moving = false;
  double offset = 0;  // drawn this far from its rest place: -32, 0 or 32
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onStep() override;
  void onEndStep() override;
  void onMousePressed(MouseButton b) override;
  void onGlobalMouseReleased(MouseButton b) override;

 private:
  double restX() const;
};

// Shown while the angle of the latest turned or reset piece is a right angle.
class degree_help : public Instance {
  VOLTEA_KIND(degree_help, 630)
 public:
  static constexpr double kViewX = 20, kViewY = 475;
  void onCreate() override;
  void onEndStep() override;
};

// Shows the editor's scale in six steps; free scales keep the last look.
class obj_scaleshow : public Instance {
  VOLTEA_KIND(obj_scaleshow, 631)
 public:
  void onCreate() override;
  void onEndStep() override;
};

namespace editor {
void forEachToolButton(World& w, const std::function<void(ToolButton&)>& fn);
bool toolBarOpen(World& w);
bool panelOpen(World& w);
ob_bt_gear* gear(World& w);
}  // namespace editor

void showRightAngleIndicator(World& w, bool shown);

}  // namespace voltea
