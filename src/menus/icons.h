#pragma once
// The icon screen: fifteen icon buttons and the preview ball.
#include "platform/engine/instance.h"

namespace voltea {

// Shows its icon's ball at 0.85; a release over it chooses that icon.
class IconButton : public Instance {
  VOLTEA_KIND(O_BOTON_ICONO, 1030)
 public:
  void onCreate() override;
  void onMouseReleased(MouseButton b) override;
  void onDraw(Renderer& r) override;
  virtual int slot() const = 0;
};

#define VOLTEA_ICON(NAME, NUMBER, SLOT)                \
  class NAME : public IconButton {                     \
    VOLTEA_KIND(NAME, NUMBER)                          \
   public:                                             \
    int slot() const override { return SLOT; }        \
  };
VOLTEA_ICON(I_DORLAN, 1031, 1)
VOLTEA_ICON(I_PELKA, 1032, 2)
VOLTEA_ICON(I_GANTH, 1033, 3)
VOLTEA_ICON(I_KOVIR, 1034, 4)
VOLTEA_ICON(I_TELVO, 1035, 5)
VOLTEA_ICON(I_NIMBA, 1036, 6)
VOLTEA_ICON(I_LODRI, 1037, 7)
VOLTEA_ICON(I_FUMBO, 1038, 8)
VOLTEA_ICON(I_WENDOL, 1039, 9)
VOLTEA_ICON(I_CRUPA, 1040, 10)
VOLTEA_ICON(I_WINNER_01, 1041, 11)
VOLTEA_ICON(I_WINNER_02, 1042, 12)
VOLTEA_ICON(I_WINNER_03, 1043, 13)
VOLTEA_ICON(I_WINNER_04, 1044, 14)
VOLTEA_ICON(I_WINNER_05, 1045, 15)
#undef VOLTEA_ICON

// The chosen icon on a ball: its falling look while the gravity pulls down, its rising look
// otherwise, as in play.
class object100 : public Instance {
  VOLTEA_KIND(object100, 1046)
 public:
  void onCreate() override { showIcon(); }
  void onStep() override { showIcon(); }

 private:
  void showIcon();
};

}  // namespace voltea
