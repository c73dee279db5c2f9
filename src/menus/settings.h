#pragma once
// The settings screen: its check boxes and the two sound levels.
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

// Silences music and effects alike; the levels are kept for when it is switched off.
class CASILLA_MUTE : public CheckBox {
  VOLTEA_KIND(CASILLA_MUTE, 1054)
 public:
  void onStep() override;

 protected:
  void toggle() override;
};

// A level from 0 to 1 in steps of a twentieth, heard at once: pressed anywhere on its bar it
// takes the pointer's place and follows it while held; the profile is written on release.
class VolumeSlider : public Instance {
  VOLTEA_KIND(O_BARRA_VOLUMEN, 1055)
 public:
  static constexpr double kHalfWidth = 130, kHalfHeight = 18;

  // Keys and the controller: `steps` twentieths up (or down), heard and kept at once.
  void nudge(int steps);

  void fields(FieldVisitor& v) override;
  void onStep() override;
  void onDraw(Renderer& r) override;

 protected:
  virtual double& level() = 0;

 private:
  bool dragging_ = false;
};

class BARRA_MUSICA : public VolumeSlider {
  VOLTEA_KIND(BARRA_MUSICA, 1056)
 protected:
  double& level() override;
};

class BARRA_EFECTOS : public VolumeSlider {
  VOLTEA_KIND(BARRA_EFECTOS, 1057)
 protected:
  double& level() override;
};

}  // namespace voltea
