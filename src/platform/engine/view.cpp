#include "platform/engine/view.h"

#include <cmath>

namespace voltea {

// The view's room rectangle is scaled into the port, then the picture is turned by `angle`
// about the port's centre (screen y grows downward, so counterclockwise is a negative turn).
Vec2 ViewState::screenToRoom(double sx, double sy) const {
  double pcx = portX + portW / 2, pcy = portY + portH / 2;
  double dx = sx - pcx, dy = sy - pcy;
  double a = degToRad(angle);
  // Undo the on-screen rotation.
  double ux = dx * std::cos(a) - dy * std::sin(a);
  double uy = dx * std::sin(a) + dy * std::cos(a);
  return {x + w / 2 + ux * (w / portW), y + h / 2 + uy * (h / portH)};
}

Vec2 ViewState::roomToScreen(double rx, double ry) const {
  double pcx = portX + portW / 2, pcy = portY + portH / 2;
  double ux = (rx - (x + w / 2)) * (portW / w);
  double uy = (ry - (y + h / 2)) * (portH / h);
  double a = degToRad(angle);
  // Counterclockwise on screen: rotate by -a in y-down coordinates.
  double dx = ux * std::cos(a) + uy * std::sin(a);
  double dy = -ux * std::sin(a) + uy * std::cos(a);
  return {pcx + dx, pcy + dy};
}

}  // namespace voltea
