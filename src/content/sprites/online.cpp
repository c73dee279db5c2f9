// The online screens' art: the account button and spinner, the forms' buttons, the level
// lists' rows, toggles and paging arrows, the search button and the community links.
#include <utility>

#include "content/sprites/sprite_families.h"
#include "content/sprites/sprite_kit.h"

namespace voltea {

namespace {

using namespace art;

// ---- Label buttons: frame 0 at rest; a second frame is busy (send buttons) or on (toggles) --

enum class Second { None, Busy, On };

// One row gives both the art and the registration of a button: w and h size the painted panel as
// well as the sprite, its origin and its mask, so a size changed here changes them together.
struct ButtonArt {
  const char* sprite;
  const char* label;
  int w, h;
  Color color;
  double textSize;
  // Also sets the frame count: None registers one frame, Busy and On register two.
  Second second;
};

constexpr Color kFacebookBlue{40, 110, 255}, kDiscordViolet{110, 100, 255}, kTolvaneGreen{30, 200, 140};

// The rows are reached by index through eachIndex, so a new row is painted and registered with no
// other change.
constexpr ButtonArt kButtons[] = {
    {"spr_obj_bn_account", "CUENTA", 150, 50, kHazardRed, 22, Second::None},
    {"spr_bn_loged", "MI CUENTA", 150, 50, kGreen, 20, Second::None},
    {"spr_obj_register_control", "CREAR CUENTA", 240, 62, kGreen, 24, Second::Busy},
    {"spr_obj_login_control", "ENTRAR", 240, 62, kCyan, 26, Second::Busy},
    {"spr_obj_olvido_control", "CAMBIAR", 240, 62, kOrange, 26, Second::Busy},
    {"spr_obj_bn_register", "REGISTRARSE", 320, 64, kGreen, 24, Second::None},
    {"spr_obj_bn_login", "INICIAR SESIÓN", 320, 64, kCyan, 24, Second::None},
    {"spr_object359", "CAMBIAR CONTRASEÑA", 320, 64, kOrange, 22, Second::None},
    {"spr_obj_forgetusername", "CAMBIAR USUARIO", 320, 64, kSky, 22, Second::None},
    {"spr_obj_unlinkAccount", "DESVINCULAR", 320, 64, kHazardRed, 24, Second::None},
    {"spr_obj_reedit", "EDITAR", 150, 50, kLime, 20, Second::On},
    {"spr_obj_bn_upload", "SUBIR", 150, 50, kSky, 20, Second::On},
    {"spr_obj_borrador", "BORRAR", 150, 50, kHazardRed, 20, Second::On},
    {"spr_obj_control_buscar", "BUSCAR", 220, 62, kViolet, 26, Second::None},
    {"spr_obj_facebook", "FACEBOOK", 220, 60, kFacebookBlue, 24, Second::None},
    {"spr_obj_discord", "DISCORD", 220, 60, kDiscordViolet, 24, Second::None},
    {"spr_obj_tolvane", "TOLVANE", 220, 60, kTolvaneGreen, 24, Second::None},
    {"spr_Quillfen", "CANAL DE QUILLFEN", 260, 60, kHazardRed, 20, Second::None},
};

// The row is a template argument because a paint function receives just a canvas and a frame; each
// row thus gets a function of its own.
template <size_t I>
void paintButton(ArtCanvas& c, int frame) {
  const ButtonArt& b = kButtons[I];
  if (frame == 0) return labelButton(c, b.w, b.h, b.label, b.color, 0.6, b.textSize);
  // Sending swaps the label, darkens the colour to 55% and shrinks the text to 80%, so ENTRAR at
  // size 26 gives way to a notice at 20.8.
  if (b.second == Second::Busy) return labelButton(c, b.w, b.h, "ENVIANDO...", scaled(b.color, 0.55), 0.1, b.textSize * 0.8);
  // On: lit up, with a check mark at the left.
  labelButton(c, b.w, b.h, b.label, scaled(b.color, 1.5), 1, b.textSize);
  // The mark follows the button's height: at h = 50 it runs through (14, 25), (20, 32) and (32,
  // 17).
  double cy = b.h / 2.0;
  c.polyline({{14, cy}, {20, cy + 7}, {32, cy - 8}}, 4, false, kWhite, 1);
}

// ---- Spinner ------------------------------------------------------------------------------

void paintLoading(ArtCanvas& c, int) {
  c.glow(32, 32, 30, kCyan, 0.3);
  c.ring(32, 32, 22, 6, scaled(kCyan, 0.35), 0.8);
  // The arc covers 250 of 360 degrees, leaving a gap where the dim ring shows. The white dot at
  // (54, 32) sits on the same radius, 22 from the centre.
  c.arc(32, 32, 22, 6, 0, 250, kCyan, 1);
  c.circle(32 + 22, 32, 5, kWhite, 1);
}

// ---- List rows ----------------------------------------------------------------------------

void paintRow(ArtCanvas& c, int) {
  c.glowEllipse(280, 24, 300, 30, kCyan, 0.15);
  // The panel stays 3 pixels inside the 560 x 48 sprite and matches its mask, so the area that
  // reacts is the area drawn.
  c.fill(ArtCanvas::roundRectContour(3, 3, 557, 45, 14),
         Paint::linear({0, 3}, Color{26, 34, 80}, 0.95, {0, 45}, Color{12, 14, 40}, 0.95));
  c.roundRectFrame(3, 3, 557, 45, 14, 2, scaled(kCyan, 0.8), 1);
  arrow(c, 30, 24, 16, 0, kLime, 0.9);
}

// ---- Paging arrows: frame 0 one chevron (slow), frame 1 two (fast) --------------------------

template <int Degrees>
void paintPage(ArtCanvas& c, int frame) {
  c.glow(35, 35, 34, kCyan, 0.3);
  c.circle(35, 35, 30, Color{14, 22, 48}, 0.95);
  c.ring(35, 35, 30, 3, kCyan, 1);
  if (frame == 0) {
    arrow(c, 35, 35, 30, Degrees, kWhite, 1);
    return;
  }
  // The white arrow leads and the cyan one trails: at 90 degrees white is at y = 27 and cyan at
  // 43, at 270 they swap places.
  double shift = Degrees == 90 ? -8 : 8;
  arrow(c, 35, 35 + shift, 24, Degrees, kWhite, 1);
  arrow(c, 35, 35 - shift, 24, Degrees, kCyan, 1);
}

}  // namespace

void registerOnlineSprites(SpriteRegistry& r) {
  eachIndex(kButtons, [&](auto i) {
    const ButtonArt& b = kButtons[i];
    // Must agree with paintButton: a row with None gets frame 0 alone, so it doesn't reach the
    // lit-up drawing.
    int frames = b.second == Second::None ? 1 : 2;
    // The mask is inset by 4, like the panel labelButton draws, so the glow around the panel is
    // not part of it.
    r.add(sprite(b.sprite, b.w, b.h, b.w / 2.0, b.h / 2.0, frames, rectMask(4, 4, b.w - 4, b.h - 4),
                 &paintButton<decltype(i)::value>));
  });
  r.add(sprite("spr_loading", 64, 64, 32, 32, 1, circleMask(32, 32, 28), paintLoading));
  r.add(sprite("spr_obj_nivelJugable", 560, 48, 280, 24, 1, rectMask(3, 3, 557, 45), paintRow));
  r.add(sprite("spr_obj_next_list", 70, 70, 35, 35, 2, circleMask(35, 35, 31), &paintPage<90>));
  r.add(sprite("spr_obj_prev_list", 70, 70, 35, 35, 2, circleMask(35, 35, 31), &paintPage<270>));
}

}  // namespace voltea
