#pragma once
// Saving: the save button of the settings panel, its name dialog (the name field with the
// create and cancel buttons) and the save attempt that writes the level to the library.
#include <string>

#include "editor/editor_button.h"
#include "editor/settings_panel.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class World;

inline constexpr const char* kNamePlaceholder = "Nombre del nivel";
inline constexpr size_t kNameLimit = 20;

// The save button: opens and closes the name dialog, and makes one save attempt per request.
class obj_jugar_e : public PanelButton {
  VOLTEA_KIND(obj_jugar_e, 656)
 public:
  bool dialogOpen = false;
  bool savePending = false;
  std::string savedName;   // shown for a moment after a save
  double savedNotice = 0;  // frames left to show it
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onStep() override;
  void onEndStep() override;
  void onDraw(Renderer& r) override;
  void onMousePressed(MouseButton b) override;
  void openDialog();
  void closeDialog() { dialogOpen = false; }

 protected:
  int row() const override { return 0; }
  void act() override;
};

// The level's name, typed into a letters-only field of at most 20 characters.
class obj_levelname : public Instance {
  VOLTEA_KIND(obj_levelname, 664)
 public:
  static constexpr double kViewX = 320, kViewY = 200;
  static constexpr double kWidth = 300, kHeight = 44;
  std::string text;
  bool selected = false;
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onDestroy() override;
  void onStep() override;
  void onKeyPressed(Key key) override;
  void onGlobalMousePressed(MouseButton b) override;
  void onDraw(Renderer& r) override;

  // Applies typed text as the field takes it: letters, single spaces, up to the limit.
  static std::string typedInto(std::string text, const std::string& typed);

 private:
  bool contains(double mx, double my) const;
  void select(bool on);
};

class NameDialogButton : public EditorButton {
 public:
  void onCreate() override;
  void onStep() override;

 protected:
  double viewY() const override { return obj_levelname::kViewY + 70; }
};

class obj_bt_crear : public NameDialogButton {
  VOLTEA_KIND(obj_bt_crear, 665)
 protected:
  double viewX() const override { return obj_levelname::kViewX - 80; }
  void act() override;
};

class obj_bt_cancelar : public NameDialogButton {
  VOLTEA_KIND(obj_bt_cancelar, 666)
 protected:
  double viewX() const override { return obj_levelname::kViewX + 80; }
  void act() override;
};

namespace editor {
void closeNameDialog(World& w);
// Asks the save button for one save attempt.
void requestSave(World& w);
}  // namespace editor

}  // namespace voltea
