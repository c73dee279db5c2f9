/*
 * Runs the credits screen. The song replaces any other sound when its instance is created. The
 * roll is one moving instance: each step lifts its y, and drawing places a fixed table of lines
 * relative to that y, so the text itself holds no state. Once its box is above the screen it is
 * replaced by a fresh one at the start position. The advert button works apart from both and polls
 * the mouse.
 */
#include "menus/credits.h"

#include <algorithm>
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
  // A sprite already set is kept; a negative one means none was chosen.
  if (sprite < 0) sprite = kindSprite(*this);
  imageSpeed = 0;
}

void object128::onStep() {
  y -= 1.7;
  // The restart depends on the sprite's box, not on the text, so changing the sprite's height or
  // the length of kRoll shifts one against the other.
  if (world().bbox(*this).bottom >= 0) return;
  destroy();
  world().create<object128>(kRollStartX, kRollStartY);
}

namespace {

struct RollLine {
  double y;  // from the roll's top
  int size;
  const char* text;
  Color color;
};

constexpr Color kRollGold = Color::rgb(0xFFD060), kRollWhite{255, 255, 255}, kRollCyan = Color::rgb(0x40E0FF),
                kRollMagenta = Color::rgb(0xFF50C8);

constexpr RollLine kRoll[] = {
    {0, 54, "VOLTEA", kRollCyan},
    {66, 20, "Un juego de un solo botón", kRollWhite},
    {130, 26, "IDEA Y PROGRAMACIÓN", kRollGold},
    {164, 22, "El equipo de Voltea", kRollWhite},
    {228, 26, "NIVELES", kRollGold},
    {262, 22, "Jex y Kovir (retos)", kRollWhite},
    {292, 22, "Telvo, Wendol y Dorlan (gauntlets)", kRollWhite},
    {322, 22, "Los cinco ganadores del concurso", kRollWhite},
    {386, 26, "MÚSICA", kRollGold},
    {420, 22, "Compuesta para cada nivel", kRollWhite},
    {484, 26, "PRUEBAS", kRollGold},
    {518, 22, "La comunidad de Voltea", kRollWhite},
    {600, 34, "¡GRACIAS POR JUGAR!", kRollMagenta},
};

}  // namespace

void object128::onDraw(Renderer& r) {
  for (const RollLine& l : kRoll) {
    double top = y + l.y, bottom = top + l.size * 1.25;
    // A line that would cross either edge of the band is left out whole, so edge below cannot be
    // negative. For example, a line of size 20 with its top at 100 ends at 125; edge is 16, and 16
    // / 36 gives an opacity of about 0.44.
    if (top < kRollTop || bottom > kRollBottom) continue;
    double edge = std::min(top - kRollTop, kRollBottom - bottom);
    TextStyle style;
    style.size = l.size;
    style.fill = l.color;
    style.align = TextAlign::Center;
    style.outlineWidth = l.size >= 26 ? 3 : 2;
    style.outline = Color{0, 0, 20};
    style.alpha = std::clamp(edge / kRollFade, 0.0, 1.0) * alpha;
    r.drawText(x + kRollWidth / 2, top, l.text, style);
  }
}

void object164::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
  imageSpeed = 0;
}

void object164::onStep() {
  const InputState& in = world().input();
  if (!in.button(MouseButton::Left).held) return;
  double mx = world().mouseX(), my = world().mouseY();
  // Tests a square of one unit centred on the pointer against the button.
  if (!world().overlapsRect(*this, Rect{mx - 0.5, my - 0.5, mx + 0.5, my + 0.5})) return;
  if (Adverts* ads = world().services().adverts) {
    ads->load();
    ads->show();
  }
}

}  // namespace voltea
