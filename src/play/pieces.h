#pragma once
// Level pieces: everything that scrolls from right to left at the speed of the speed index.
#include "platform/engine/cached_sprite.h"
#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

// Every level piece: takes the scroll speed each frame; removes itself once it has left the
// room on the left.
class PIEZA : public Instance {
  VOLTEA_KIND(PIEZA, 300)
 public:
  void onStep() override {
    scroll();
    leaveWhenPast();
  }
  // The step of many pieces at once: the scroll speed is looked up once for all of them.
  using StepRunOf = PIEZA;
  static void stepRun(const Run& run);

 protected:
  void scroll();
  void leaveWhenPast();
};

// Landing pieces: solid, tinted from the theme, drawn in the sprite of the floor style.
class PISO : public PIEZA {
  VOLTEA_KIND(PISO, 301)
 public:
  PISO() { solid = true; }
  void onCreate() override;
  void onBeginStep() override;
  void onAnimationEnd() override { takeFloorStyle(); }
  // The begin step of many floors at once: the theme's tint is looked up once for all.
  using BeginStepRunOf = PISO;
  static void beginStepRun(const Run& run);

 protected:
  // Floor number nn of the sprites SP<s>_<nn>; 0 for a piece with one look only.
  virtual int floorNumber() const { return 0; }
  // The one look of a piece without floor styles; nullptr: "spr_" and the kind's name.
  virtual const char* ownSprite() const { return nullptr; }
  void takeFloorStyle();
};

#define VOLTEA_FLOOR(NAME, NUMBER, NN)                     \
  class NAME : public PISO {                                \
    VOLTEA_KIND(NAME, NUMBER)                               \
   protected:                                               \
    int floorNumber() const override { return NN; }         \
  };

VOLTEA_FLOOR(PISO_01, 0, 1)
VOLTEA_FLOOR(PISO_02, 2, 2)
VOLTEA_FLOOR(PISO_03, 3, 3)
VOLTEA_FLOOR(PISO_04, 4, 4)
VOLTEA_FLOOR(PISO_05, 5, 5)
VOLTEA_FLOOR(PISO_10, 6, 10)
#undef VOLTEA_FLOOR

// A further landing piece with one look of its own.
class PISO_BLOQUE : public PISO {
  VOLTEA_KIND(PISO_BLOQUE, 179)
 protected:
  const char* ownSprite() const override { return "S_PISO_REPISA"; }
};

class Ball;

// The user levels' floor block: a ball running into its left face turns it into a hazard.
class PISO_01e : public PISO {
  VOLTEA_KIND(PISO_01e, 1)
 public:
  // Asked by a ball that has landed on the block, with the ball where the landing left it:
  // a ball still in the strip left of the block has run into its face.
  void applyWallRule(Ball& ball);

 protected:
  int floorNumber() const override { return 1; }
};

// The black floor: black whatever the theme.
class PISO_AFUERA : public Instance {
  VOLTEA_KIND(PISO_AFUERA, 306)
 public:
  void onCreate() override;
  void onBeginStep() override { blackOut(); }
  void onStep() override { blackOut(); }

 private:
  void blackOut();
};

// Hazards: a ball touching one dies.
class PELIGRO : public PIEZA {
  VOLTEA_KIND(PELIGRO, 302)
 public:
  void onCreate() override;
};

#define VOLTEA_HAZARD(NAME, NUMBER)                                  \
  class NAME : public PELIGRO {                                       \
    VOLTEA_KIND(NAME, NUMBER)                                         \
  };
// Turns `piece` by `degreesAt30` per frame at 30 fps, half that at 60.
void spinBy(Instance& piece, double degreesAt30);
// The same for many pieces at once: the turn of a frame is worked out once.
void spinRun(const Run& run, double degreesAt30);

// Spinning hazards turn at the end of every frame, by degrees per frame at 30 fps (halved
// at 60). Only they have an end step, so the frame's pass over the still ones is skipped;
// the kinds share one end step so that a level mixing them takes them in one run.
class SpinningHazard : public PELIGRO {
 public:
  void onEndStep() override { spinBy(*this, spinAt30()); }
  using EndStepRunOf = SpinningHazard;
  static void endStepRun(const Run& run);

 protected:
  virtual double spinAt30() const = 0;
};

#define VOLTEA_SPINNING_HAZARD(NAME, NUMBER, SPIN)                   \
  class NAME : public SpinningHazard {                                \
    VOLTEA_KIND(NAME, NUMBER)                                         \
   protected:                                                         \
    double spinAt30() const override { return SPIN; }                 \
  };

VOLTEA_HAZARD(O_ENE_01, 7)
VOLTEA_HAZARD(O_ENE_02, 8)
VOLTEA_SPINNING_HAZARD(O_ENE_03, 9, 6)
VOLTEA_SPINNING_HAZARD(O_ENE_04, 10, 8)
VOLTEA_HAZARD(O_ENE_05, 11)
VOLTEA_HAZARD(O_ENE_06, 12)
VOLTEA_HAZARD(O_ENE_07, 13)
VOLTEA_HAZARD(O_ENE_08, 14)
VOLTEA_HAZARD(O_ENE_09, 15)
VOLTEA_HAZARD(O_ENE_10, 16)
VOLTEA_HAZARD(O_ENE_11, 208)
// The floor block of user levels once a ball has run into its face.
VOLTEA_HAZARD(OP_01, 210)
#undef VOLTEA_HAZARD
#undef VOLTEA_SPINNING_HAZARD

// Decorations: no reaction in a ball.
class DECORACION : public PIEZA {
  VOLTEA_KIND(DECORACION, 307)
 public:
  void onCreate() override;
};

#define VOLTEA_DECO(NAME, NUMBER)                                     \
  class NAME : public DECORACION {                                    \
    VOLTEA_KIND(NAME, NUMBER)                                         \
  };

VOLTEA_DECO(O_DECO_002, 44)
VOLTEA_DECO(O_DECO_004, 46)
VOLTEA_DECO(O_DECO_005, 48)
VOLTEA_DECO(O_DECO_006, 45)
#undef VOLTEA_DECO

// Removed at the room start under low detail.
class O_DECO_000 : public DECORACION {
  VOLTEA_KIND(O_DECO_000, 41)
 public:
  void onRoomStart() override;
};

// Spinning, and removed at the room start under low detail.
class O_DECO_007 : public DECORACION {
  VOLTEA_KIND(O_DECO_007, 49)
 public:
  void onRoomStart() override;
  void onEndStep() override;
  using EndStepRunOf = O_DECO_007;
  static void endStepRun(const Run& run) { spinRun(run, 4); }
};

// Removed at the room start under low detail, and at its first cycle's end in practice mode.
class O_DECO_012 : public DECORACION {
  VOLTEA_KIND(O_DECO_012, 47)
 public:
  void onRoomStart() override;
  void onAnimationEnd() override;
};

// The end marker of user levels, placed at the level's width.
class O_end : public PIEZA {
  VOLTEA_KIND(O_end, 305)
 public:
  O_end() { visible = false; }
};

}  // namespace voltea
