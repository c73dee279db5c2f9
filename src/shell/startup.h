#pragma once
// Start-up, the level controller set, the frame-rate applier, the sparkle and the return-room
// recorder.
#include "platform/engine/instance.h"

namespace voltea {

// The interstitial ad unit the advertising service starts with (a build setting).
#ifndef VOLTEA_AD_UNIT
#define VOLTEA_AD_UNIT "voltea-interstitial"
#endif

// Starts the adverts, shows the splash; at its end sets every global and opens MENU_01.
class O_VARIABLES : public Instance {
  VOLTEA_KIND(O_VARIABLES, 360)
 public:
  void onCreate() override;
  void onAnimationEnd() override;
};

// Records its room as the room levels return to.
class obj_control_exit : public Instance {
  VOLTEA_KIND(obj_control_exit, 361)
 public:
  obj_control_exit() { visible = false; }
  void onRoomStart() override;
};

// Creates the level controller set, in its order.
class obj_CONTROL_TOTAL : public Instance {
  VOLTEA_KIND(obj_CONTROL_TOTAL, 350)
 public:
  obj_CONTROL_TOTAL() { visible = false; }
  void onCreate() override;
};

// Applies the frame-rate mode at each room start; shows which mode is in force.
class O_AUTO_FPS : public Instance {
  VOLTEA_KIND(O_AUTO_FPS, 358)
 public:
  void onCreate() override;
  void onRoomStart() override;
  void onStep() override;
};

// One ambient sparkle.
class ok : public Instance {
  VOLTEA_KIND(ok, 359)
 public:
  void onCreate() override;
  void onRoomStart() override;
  void onAnimationEnd() override { destroy(); }
};

// Where the level controllers stand: outside the visible area.
constexpr double kOffscreenX = -256, kOffscreenY = -256;

}  // namespace voltea
