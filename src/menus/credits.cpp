#include "menus/credits.h"

#include <string>

#include "content/music/sound_catalogue.h"
#include "platform/engine/world.h"
#include "play/kind_sprite.h"

namespace voltea {

void music_credi::onCreate() {
  if (Sound* sound = world().services().sound) {
    sound->stopAll();
    sound->play(std::string(music::kCreditsSong), true);
  }
}

void object128::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
  imageSpeed = 0;
}

void object128::onStep() {
  y -= 1.7;
  if (world().bbox(*this).bottom >= 0) return;
  destroy();
  world().create<object128>(kRollStartX, kRollStartY);
}

void object164::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
  imageSpeed = 0;
}

void object164::onStep() {
  const InputState& in = world().input();
  if (!in.button(MouseButton::Left).held) return;
  double mx = world().mouseX(), my = world().mouseY();
  if (!world().overlapsRect(*this, Rect{mx - 0.5, my - 0.5, mx + 0.5, my + 0.5})) return;
  if (Adverts* ads = world().services().adverts) {
    ads->load();
    ads->show();
  }
}

}  // namespace voltea
