#pragma once
// The balls: the main ball the player steers and the mirrored ball of the doubles portal.
// Both carry every reaction to touching level pieces.
#include "platform/engine/instance.h"

namespace voltea {

class PISO;
class PELIGRO;
class SizePortal;
class SpeedPortal;
class O_CREA;
class O_DESTRUYE;
class ThemeSwitch;
class FloorStyleSwitch;
class O_META;

class Ball : public Instance {
  VOLTEA_KIND(PELOTA, 310)
 public:
  void onBeginStep() override { applyScale(); }
  void onDestroy() override;

  // Reactions to pieces (registered per kind pair).
  void land(PISO& floor);
  void touchHazard(PELIGRO& hazard);
  void touchSizePortal(SizePortal& portal);
  void touchSpeedPortal(SpeedPortal& portal);
  void touchThemeSwitch(ThemeSwitch& sw);
  void touchFloorStyleSwitch(FloorStyleSwitch& sw);
  void touchFinish(O_META& finish);

  // Explodes: the explosion at the ball's place, then the ball is removed by `cause`.
  void die(Instance& cause);
  // Removes the ball; `cause` leaves its mark where it stands.
  void removeBy(Instance& cause);

 protected:
  void applyScale();
  void spawnTrail();
  // Sets gravity from the speed index, pulling down, or up when `up`.
  void applyGravity(bool up);
  // The icon's sprite: the rising look or the falling look.
  void chooseSprite(bool rising);
  void dieIfOutsideRoom();
};

class P_FLYNG : public Ball {
  VOLTEA_KIND(P_FLYNG, 164)
 public:
  void onCreate() override;
  void onStep() override;
  void onEndStep() override;
  void onKeyPressed(Key key) override;
  void onAnimationEnd() override;

  void touchDoubles(O_CREA& portal);

 private:
  void flip();
  void finishUserLevel();
};

class P_PLAYING_INVERTIDO_XDXD : public Ball {
  VOLTEA_KIND(P_PLAYING_INVERTIDO_XDXD, 165)
 public:
  void onCreate() override;
  void onStep() override;
  void onEndStep() override;

  void touchDestroy(O_DESTRUYE& portal);
};

// Size-mode scale of the balls and their trail.
double ballScale(double scala);

}  // namespace voltea
