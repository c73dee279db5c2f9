#pragma once
// Short-lived decorations: trail, particles, lightning, the level-entry banner, the looping
// decorations and the marks left when a ball is removed. None of them touches the rules.
#include "platform/engine/instance.h"

namespace voltea {

// An effect plays its sprite once (or loops) at a rate given for 30 fps and halved at 60, so
// it lasts as long in seconds in both modes.
class EFECTO : public Instance {
  VOLTEA_KIND(EFECTO, 320)
 public:
  void onCreate() override;
  void onAnimationEnd() override;

 protected:
  // nullptr: the kind's own sprite ("spr_" and its name).
  virtual const char* spriteName() const = 0;
  virtual double imagesPerFrameAt30() const { return 2; }
  virtual double scale() const { return 1; }
  virtual bool removedUnderLowDetail() const { return true; }
  virtual bool loops() const { return false; }
};

inline constexpr double kTrailDepth = 1;

class ESTELA_WAVE : public EFECTO {
  VOLTEA_KIND(ESTELA_WAVE, 321)
 public:
  void onCreate() override;
  void onEndStep() override;

 protected:
  const char* spriteName() const override { return "S_Estela_Wave"; }
};

#define VOLTEA_EFFECT(NAME, NUMBER, SPRITE, RATE, SCALE, LOW, LOOPS)          \
  class NAME : public EFECTO {                                                \
    VOLTEA_KIND(NAME, NUMBER)                                                 \
   protected:                                                                 \
    const char* spriteName() const override { return SPRITE; }                \
    double imagesPerFrameAt30() const override { return RATE; }               \
    double scale() const override { return SCALE; }                           \
    bool removedUnderLowDetail() const override { return LOW; }               \
    bool loops() const override { return LOOPS; }                             \
  };
VOLTEA_EFFECT(RAYO, 322, "sprite341", 1, 2, true, false)
VOLTEA_EFFECT(O_PARTICULA_ELLIPSE, 323, "S_PARTICULA_ELLIPSE", 2, 1, true, false)
VOLTEA_EFFECT(O_PARTICULA_MOUSE, 324, "S_PARTICULA_MOUSE", 2, 1, true, false)
VOLTEA_EFFECT(S_RASTRO_ARA_A, 325, "S_RASTRO_ARA_A", 1, 1, true, false)
VOLTEA_EFFECT(ORBE_BLANCO, 326, "B_ORBE", 1, 1, false, true)
VOLTEA_EFFECT(O_PATH_BLANCO, 327, "B_PATH", 1, 1, false, true)
// Left where a ball was removed, and by whatever removed it.
VOLTEA_EFFECT(EFECTO_BOLA, 181, "S_BOLA_FUERA", 1, 1, true, false)
VOLTEA_EFFECT(EFECTO_GOLPE, 183, "S_PIEZA_CHISPA", 1, 1, true, false)
#undef VOLTEA_EFFECT

// Shown for one cycle of its sprite at the start of a level.
class O_ENTRADA_LEVEL : public EFECTO {
  VOLTEA_KIND(O_ENTRADA_LEVEL, 328)
 public:
  void onRoomStart() override;

 protected:
  const char* spriteName() const override { return nullptr; }
  double imagesPerFrameAt30() const override { return 1; }
  bool removedUnderLowDetail() const override { return false; }
};

}  // namespace voltea
