#include "platform/engine/instance.h"

#include "platform/engine/kind_registry.h"
#include "platform/engine/world.h"

namespace voltea {

int Instance::kind() const { return kind_ ? kind_->number : -1; }

bool Instance::isA(int kindNumber) const {
  return kind_ && kindNumber >= 0 && static_cast<size_t>(kindNumber) < kind_->ancestry.size() &&
         kind_->ancestry[static_cast<size_t>(kindNumber)];
}

void Instance::destroy() {
  if (world_) world_->destroy(this);
}

double Instance::direction() const {
  if (hspeed == 0 && vspeed == 0) return 0;
  double d = std::atan2(-vspeed, hspeed) * 180.0 / kPi;
  return d < 0 ? d + 360 : d;
}

void Instance::setMotion(double directionDeg, double spd) {
  double a = degToRad(directionDeg);
  hspeed = spd * std::cos(a);
  vspeed = -spd * std::sin(a);
  // Keep exact zeros for the axis directions, as the tables rely on whole values.
  if (std::abs(hspeed) < 1e-12) hspeed = 0;
  if (std::abs(vspeed) < 1e-12) vspeed = 0;
}

void Instance::fields(FieldVisitor& v) {
  v.field("x", x);
  v.field("y", y);
  v.field("xprevious", xprevious);
  v.field("yprevious", yprevious);
  v.field("xstart", xstart);
  v.field("ystart", ystart);
  v.field("hspeed", hspeed);
  v.field("vspeed", vspeed);
  v.field("gravity", gravity);
  v.field("gravityDirection", gravityDirection);
  v.field("sprite", SpriteRef{sprite});
  v.field("imageIndex", imageIndex);
  v.field("imageSpeed", imageSpeed);
  v.field("xscale", xscale);
  v.field("yscale", yscale);
  v.field("angle", angle);
  v.field("blend", blend);
  v.field("alpha", alpha);
  v.field("visible", visible);
  v.field("solid", solid);
  v.field("depth", depth);
}

void Instance::drawSelf(Renderer& r) const {
  if (sprite < 0) return;
  r.drawSprite(sprite, imageIndex, x, y, xscale, yscale, angle, blend, alpha);
}

}  // namespace voltea
