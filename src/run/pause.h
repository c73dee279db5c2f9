#pragma once
// Pause: the pause button in the top-left corner and the menu it opens, with the practice
// toggle (practice.h), Continue and Exit over a backdrop.
#include <cstdint>

#include "run/hud_button.h"

namespace voltea {

// Speed indices kept across a pause: every index the speed tables know.
bool validSpeedIndex(double index);

// Held at (0, 0); opens the pause when pressed, or by Escape or Backspace.
class O_PAUSE_MODE : public HudObject {
  VOLTEA_KIND(O_PAUSE_MODE, 376)
 public:
  void onStep() override;
  void onMousePressed(MouseButton button) override;
  void onKeyPressed(Key key) override;

 private:
  void openPause(bool byKey);
};

// The menu's objects answer keys only from the step after the one that opened it.
class PauseMenuButton : public HudButton {
  VOLTEA_KIND(BOTON_PAUSA, 387)
 public:
  void onCreate() override;
  void fields(FieldVisitor& v) override;

 protected:
  bool openedThisStep() const;
  double openedAt = 0;  // the step in which the menu opened
};

class O_PAUSE_ATRAS : public HudObject {
  VOLTEA_KIND(O_PAUSE_ATRAS, 379)
 public:
  void onCreate() override;
};

// Continue, held at (444, 350): the left button released over it, or Space or Enter.
class O_CONTINUE : public PauseMenuButton {
  VOLTEA_KIND(O_CONTINUE, 381)
 public:
  void onCreate() override;
  void onStep() override;
  void onMouseReleased(MouseButton button) override;
  void onKeyPressed(Key key) override;
  void onAnimationEnd() override;

 private:
  void resumePlay(bool byEnter);
};

// Exit, held at (640, 300): by release over it to the return room, by Escape or Backspace to
// the main menu.
class O_MENU_EXIT : public PauseMenuButton {
  VOLTEA_KIND(O_MENU_EXIT, 382)
 public:
  void onStep() override;
  void onMouseReleased(MouseButton button) override;
  void onKeyPressed(Key key) override;

 private:
  void leaveLevel(int room);
};

}  // namespace voltea
