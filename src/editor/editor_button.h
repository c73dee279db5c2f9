#pragma once
// A button of the editor: a menu button that keeps its place in the playfield view while the
// camera moves, and exists only in the editor room.
#include "menus/menu_button.h"

namespace voltea {

class EditorButton : public MenuButton {
  // Not a kind of its own: each editor button registers under the menu button kind.
 public:
  void onCreate() override;
  void onEndStep() override;

 protected:
  ButtonFeel feel() const override { return kPressFeel; }
  // Where it stands, from the top-left corner of the playfield view.
  virtual double viewX() const = 0;
  virtual double viewY() const = 0;
  // Shown, and answering, only while this holds.
  virtual bool shown() const { return true; }
  bool enabled() const override { return shown(); }
  void pin();
};

}  // namespace voltea
