#pragma once
// A view shows the room rectangle (x, y, w, h), turned by `angle` about its centre, in the
// port rectangle of the 889x500 game screen.
#include "platform/engine/geometry.h"

namespace voltea {

struct ViewState {
  bool visible = false;
  double x = 0, y = 0, w = 889, h = 500;
  double angle = 0;  // degrees, counterclockwise
  double portX = 0, portY = 0, portW = 889, portH = 500;

  bool portContains(double sx, double sy) const {
    return sx >= portX && sx < portX + portW && sy >= portY && sy < portY + portH;
  }
  // Screen point (game-screen pixels) to room point through this view.
  Vec2 screenToRoom(double sx, double sy) const;
  // Room point to screen point.
  Vec2 roomToScreen(double rx, double ry) const;
};

}  // namespace voltea
