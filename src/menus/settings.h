#pragma once
// The settings screen's three check boxes.
#include "platform/engine/instance.h"

namespace voltea {

// A check box in the check-mark sprite; a left press over it toggles its setting.
class CheckBox : public Instance {
  VOLTEA_KIND(O_CASILLA, 1050)
 public:
  void onCreate() override;
  void onMousePressed(MouseButton b) override;

 protected:
  virtual void toggle() = 0;
};

// Frame-rate mode 30 / 60; the frame rate itself follows at the next room that applies it.
class CASILLA_FPS : public CheckBox {
  VOLTEA_KIND(CASILLA_FPS, 1051)
 public:
  void onStep() override;

 protected:
  void toggle() override;
};

// Low detail; the screen restarts so that it shows the new state.
class CASILLA_LOW_DETAIL : public CheckBox {
  VOLTEA_KIND(CASILLA_LOW_DETAIL, 1052)
 public:
  void onRoomStart() override;

 protected:
  void toggle() override;
};

// Full screen, put in force every frame the screen is shown.
class CASILLA_FULL : public CheckBox {
  VOLTEA_KIND(CASILLA_FULL, 1053)
 public:
  void onStep() override;

 protected:
  void toggle() override;
};

}  // namespace voltea
