// The menu screens: buttons with their labels, back buttons, page arrows, level names, pack
// cards, gauntlet buttons, the page marker, the floor strips and the credits roll.
#include <array>
#include <string>
#include <utility>

#include "content/sprites/sprite_kit.h"
#include "content/sprites/sprite_families.h"

namespace voltea {

namespace {

using namespace art;

// Dark end of the gradients on the name plates, cards, gauntlet buttons and floor strips.
constexpr Color kDeep{8, 8, 24};

// ---- Label buttons ------------------------------------------------------------------------

struct ButtonArt {
  const char* sprite;
  const char* label;
  // Size of the painted button and also of the registered frame; origin and mask are worked out
  // from it.
  int w, h;
  Color color;
  // Set by hand for each label, as nothing here fits the text to the width: a longer label needs a
  // smaller size or a wider button.
  double textSize;
};

// A new row is enough to add a button: registerMenuSprites walks the table and creates a painter
// for each index.
constexpr ButtonArt kButtons[] = {
    {"spr_object92", "JUGAR", 300, 100, kLime, 46},
    {"spr_object93", "ICONOS", 210, 70, kCyan, 28},
    {"spr_object91", "EXTRAS", 210, 70, kMagenta, 28},
    {"spr_O_SETTINGS", "AJUSTES", 210, 70, kSky, 28},
    {"spr_O_MENU_03", "CRÉDITOS", 180, 58, kGold, 24},
    {"spr_O_EXIT", "SALIR", 180, 58, kHazardRed, 24},
    {"spr_obj_ranTexto", "Noticias", 150, 50, kGold, 22},
    {"spr_obj_comunidad", "COMUNIDAD", 170, 50, kViolet, 20},
    {"spr_O_CHALLENGES", "RETOS", 230, 80, kMagenta, 30},
    {"spr_O_GAUNTLELTS", "GAUNTLETS", 230, 80, kCyan, 26},
    {"spr_O_WINNERS", "GANADORES", 230, 80, kGold, 26},
    {"spr_obj_menu_editor", "CREAR NIVEL", 230, 64, kLime, 24},
    {"spr_obj_bn_editor", "CUADRÍCULA", 230, 64, kGreen, 24},
    {"spr_obj_bn_levels", "MIS NIVELES", 230, 64, kSky, 24},
    {"spr_OBJ_recientes", "RECIENTES", 180, 58, kCyan, 22},
    {"spr_obj_packs", "BUSCAR", 180, 58, kViolet, 22},
    {"spr_obj_bn_onlineLevels", "ONLINE", 180, 58, kOrange, 22},
    {"spr_obj_btn_search", "BÚSQUEDA", 180, 58, kYellow, 22},
    {"spr_O_SUB_KOVIR", "CANAL DE KOVIR", 230, 54, kHazardRed, 18},
    {"spr_O_SUB_DORLAN", "CANAL DE DORLAN", 230, 54, kHazardRed, 18},
    {"spr_O_SUBS_WIN", "CANAL DEL GANADOR", 250, 54, kHazardRed, 18},
    {"spr_object164", "VER ANUNCIO", 250, 90, kGold, 28},
};

// A painter receives just the canvas and the frame, so the table row has to come in as a template
// argument. paintName, paintCard and the floor strips do the same.
template <size_t I>
void paintButton(ArtCanvas& c, int) {
  const ButtonArt& b = kButtons[I];
  labelButton(c, b.w, b.h, b.label, b.color, 0.6, b.textSize);
}

// ---- Back buttons -------------------------------------------------------------------------

void paintBack(ArtCanvas& c, int) {
  c.glowEllipse(75, 28, 80, 34, kSky, 0.3);
  c.roundRect(4, 4, 146, 52, 16, Color{14, 22, 48}, 0.95);
  c.roundRectFrame(4, 4, 146, 52, 16, 3, kSky, 1);
  arrow(c, 27, 28, 22, 180, kWhite, 1);
  c.text(90, 15, "VOLVER", 20, kWhite, 1, TextAlign::Center, 2, Color{0, 20, 50});
}

// These names share one picture; the loop in registerMenuSprites gives each the same frame, mask
// and painter.
constexpr const char* kBackSprites[] = {
    "spr_O_BACK_MENU",   "spr_RETROCEDER_CREDTS",   "spr_object395",           "spr_O_BACK_EXTRAS",
    "spr_obj_fk_go_back", "spr_obj_seleccioner_atras", "spr_O_BACK_CHALLENGUES", "spr_O_BACK_GOUINTLETS",
    "spr_O_BACK_PASWORD", "spr_O_VOLVER"};

// ---- Page arrows --------------------------------------------------------------------------

template <int Dir>
void paintArrow(ArtCanvas& c, int) {
  // Dir is 1 or -1. It sets the way the chevron points and moves it 4 off centre, to x = 54 or 46.
  // The three strokes go from wide to narrow, so each leaves the edge of the last one showing as
  // an outline.
  c.glow(50, 65, 50, kCyan, 0.35);
  chevron(c, 50 + Dir * 4, 65, 90, 22, Dir, scaled(kCyan, 0.7), 1);
  chevron(c, 50 + Dir * 4, 65, 90, 12, Dir, kCyan, 1);
  chevron(c, 50 + Dir * 4, 65, 90, 4, Dir, kWhite, 1);
}

// ---- Level names --------------------------------------------------------------------------

struct LevelName {
  const char* name;
  const char* detail;  // difficulty or creator
  // How many of the five stars in the row are lit, 0 to 5.
  int stars;
};

struct NameFamily {
  const char* sprite;
  Color color;
  const char* tag;
  // Fixed at five so that families of different length fit one table. In a shorter family the
  // remaining entries have null texts and must not be drawn.
  std::array<LevelName, 5> levels;
  // Number of filled entries, from 1 to 5. It is both the sprite's frame count and the divisor
  // that wraps the frame, so 0 would divide by zero and too large a value would reach the empty
  // entries.
  int count;
};

// The order of levels is the order of frames: frame 0 of the first family shows its first level.
constexpr NameFamily kNames[] = {
    {"NAMES_XD", kSky, "NIVEL",
     {{{"PRIMER VUELO", "FÁCIL", 1}, {"GRAVEDAD", "NORMAL", 2}, {"CORRIENTE", "DIFÍCIL", 3},
       {"HIELO ROTO", "MUY DIFÍCIL", 4}, {"DESPEDIDA", "EXTREMO", 5}}},
     5},
    {"JEX_NAMES", kGold, "JEX",
     {{{"NEÓN", "RETO DE JEX", 3}, {"ESPIRAL", "RETO DE JEX", 4}, {"ECLIPSE", "RETO DE JEX", 5}}},
     3},
    {"KOVIR_NAMBES", kLime, "KOVIR",
     {{{"NAVES", "RETO DE KOVIR", 3}, {"ÓRBITA", "RETO DE KOVIR", 4}, {"COMETA", "RETO DE KOVIR", 5}}},
     3},
    {"WINNERS_NAMES", kOrange, "GANADOR",
     {{{"AURORA", "PRIMER PUESTO", 4}, {"TORMENTA", "SEGUNDO PUESTO", 4}, {"PRISMA", "TERCER PUESTO", 4},
       {"VÉRTIGO", "CUARTO PUESTO", 5}, {"CORONA", "QUINTO PUESTO", 5}}},
     5},
};

// Shared by paintName and the registration. The painter also uses the centre as plain numbers, 240
// and 85, and fixed text heights, so a new size means changing those too.
constexpr int kNameW = 480, kNameH = 170;

template <size_t F>
void paintName(ArtCanvas& c, int frame) {
  const NameFamily& f = kNames[F];
  // Wraps the frame into the filled entries: with three levels, frame 4 shows entry 1.
  const LevelName& l = f.levels[static_cast<size_t>(frame % f.count)];
  c.glowEllipse(240, 85, 250, 95, f.color, 0.3);
  c.fill(ArtCanvas::roundRectContour(6, 6, kNameW - 6, kNameH - 6, 22),
         Paint::linear({0, 6}, scaled(f.color, 0.35), 1, {0, kNameH - 6}, kDeep, 1));
  c.roundRectFrame(6, 6, kNameW - 6, kNameH - 6, 22, 4, f.color, 1);
  c.roundRectFrame(11, 11, kNameW - 11, kNameH - 11, 18, 1.2, kWhite, 0.4);
  // Frames count from 0 but the tag counts from 1, so frame 0 of the second family reads "JEX 1".
  std::string tag = std::string(f.tag) + " " + std::to_string(frame % f.count + 1);
  c.text(240, 20, tag, 18, scaled(f.color, 1.4), 1, TextAlign::Center, 0);
  c.text(240, 44, l.name, 46, kWhite, 1, TextAlign::Center, 3, scaled(f.color, 0.4));
  c.text(240, 104, l.detail, 18, kWhite, 0.85, TextAlign::Center, 0);
  for (int s = 0; s < 5; ++s) {
    // Centres five stars on x = 240 at a spacing of 26: 188, 214, 240, 266 and 292. Those with s
    // below l.stars are gold, so 3 lights the first three.
    double x = 240 + (s - 2) * 26;
    c.star(x, 142, 10, 4.5, 5, 90, s < l.stars ? kGold : Color{60, 60, 90}, 1);
  }
}

// ---- Pack cards ---------------------------------------------------------------------------

struct CardArt {
  const char* sprite;
  const char* name;
  const char* detail;
  Color color;
  // Only the width varies between the rows. paintCard places its emblem and text at fixed heights
  // made for 170, so another height needs new positions there.
  int w, h;
};

constexpr CardArt kCards[] = {
    {"spr_O_DORLAN_ENTR_ALVL_SXSVSHCDV", "JEX", "3 NIVELES", kGold, 300, 170},
    {"spr_O_KOVIR_ENTRA_LEVEL_XD", "KOVIR", "3 NIVELES", kLime, 300, 170},
    {"spr_ENTRA_G_TELVO", "TELVO", "5 NIVELES", kCyan, 230, 170},
    {"spr_ENTRA_G_WENDOL", "WENDOL", "5 NIVELES", kMagenta, 230, 170},
    {"spr_ENTRA_G_DORLAN", "DORLAN", "5 NIVELES", kOrange, 230, 170},
};

template <size_t I>
void paintCard(ArtCanvas& c, int) {
  const CardArt& k = kCards[I];
  // Taken as doubles so that the halves below are not cut to whole numbers.
  double w = k.w, h = k.h;
  c.glowEllipse(w / 2, h / 2, w * 0.55, h * 0.6, k.color, 0.3);
  c.fill(ArtCanvas::roundRectContour(6, 6, w - 6, h - 6, 20),
         Paint::linear({0, 6}, scaled(k.color, 0.4), 1, {0, h - 6}, kDeep, 1));
  c.roundRectFrame(6, 6, w - 6, h - 6, 20, 4, k.color, 1);
  // A small ball emblem riding a floor line.
  c.rect(24, 66, w - 24, 69, k.color, 0.8);
  c.glow(w / 2, 48, 24, k.color, 0.6);
  // The ball's lower edge is at 48 + 15 = 63, just above the line that starts at 66.
  c.circle(w / 2, 48, 15, kWhite, 1);
  c.ring(w / 2, 48, 15, 4, k.color, 1);
  c.text(w / 2, 80, k.name, 38, kWhite, 1, TextAlign::Center, 3, scaled(k.color, 0.4));
  c.text(w / 2, 128, k.detail, 18, kWhite, 0.85, TextAlign::Center, 0);
}

// ---- Gauntlet buttons ---------------------------------------------------------------------

constexpr int kGauntletFrames = 30;

// Which picks the colour and must be 0, 1 or 2, the valid indices of the array below.
template <int Which>
void paintGauntlet(ArtCanvas& c, int frame) {
  constexpr Color colors[] = {kCyan, kMagenta, kOrange};
  Color col = colors[Which];
  // The turn advances 12 degrees per frame: frame 29 is at 348, and the next step would be 360,
  // the same as frame 0, so the cycle closes without a jump.
  double p = pulse(frame, kGauntletFrames), turn = 360.0 * frame / kGauntletFrames;
  c.glow(60, 60, 58, col, 0.3 + 0.25 * p);
  c.fill(ArtCanvas::regularPolygon(60, 60, 50, 6, 90), Paint::radial({60, 50}, 60, 60, scaled(col, 0.45), 1, kDeep, 1));
  c.polyline(ArtCanvas::regularPolygon(60, 60, 50, 6, 90), 4, true, col, 1);
  // Two arcs of 120 degrees start half a turn apart, leaving gaps of 60. At frame 5 they cover 60
  // to 180 and 240 to 360.
  c.arc(60, 60, 40, 3, turn, turn + 120, kWhite, 0.8);
  c.arc(60, 60, 40, 3, turn + 180, turn + 300, scaled(col, 1.4), 0.8);
}

// ---- Floor strips -------------------------------------------------------------------------

struct FloorArt {
  const char* sprite;
  Color color;
  int motif;  // 0 plain blocks, 1 chevrons, 2 dots, 3 diamonds, 4 stars
};

// Each motif number selects a case in paintFloor; a number without its own case draws the star.
constexpr FloorArt kFloors[] = {
    {"spr_O_PISO_31", kWhite, 0},   {"spr_o_piso_jex", kGold, 1},     {"spr_o_piso_kovir", kLime, 2},
    {"spr_O_PISO_WENDOL", kMagenta, 3}, {"spr_O_PISO_WIN", kOrange, 4},
};

template <size_t I>
void paintFloor(ArtCanvas& c, int) {
  const FloorArt& f = kFloors[I];
  // Two blocks per piece, edge to edge, so the strip reads as a row of blocks.
  for (int b = 0; b < 2; ++b) {
    double x1 = b * 100.0, x2 = x1 + 100;
    c.fill(ArtCanvas::rectContour(x1, 0, x2, 60), Paint::linear({0, 0}, scaled(f.color, 0.3), 1, {0, 60}, kDeep, 1));
    c.rect(x1, 0, x2, 4, f.color, 1);
    c.rect(x1, 4, x2, 6, kWhite, 0.5);
    // Only the left side gets a dividing line, at x = 0 and x = 100. The right end of a piece is
    // closed by the left line of the piece placed after it.
    c.rect(x1, 0, x1 + 2, 60, f.color, 0.6);
    double cx = x1 + 50, cy = 32;
    switch (f.motif) {
      case 0: c.roundRectFrame(cx - 16, cy - 12, cx + 16, cy + 12, 4, 2, f.color, 0.7); break;
      case 1: chevron(c, cx, cy, 20, 4, 1, f.color, 0.8); break;
      case 2: c.circle(cx - 12, cy, 4, f.color, 0.8), c.circle(cx + 12, cy, 4, f.color, 0.8); break;
      case 3: c.polygon({{cx, cy - 12}, {cx + 12, cy}, {cx, cy + 12}, {cx - 12, cy}}, f.color, 0.7); break;
      default: c.star(cx, cy, 12, 5, 5, 90, f.color, 0.8); break;
    }
  }
}

// ---- Small pieces -------------------------------------------------------------------------

// Page marker: a white pill (the theme tints it) under the current page.
void paintMarker(ArtCanvas& c, int) {
  c.glowEllipse(32, 12, 32, 12, kWhite, 0.5);
  c.roundRect(6, 4, 58, 20, 8, kWhite, 1);
}

// The credits' hidden door: a faint star.
void paintSecret(ArtCanvas& c, int) {
  c.glow(16, 16, 16, kGold, 0.25);
  c.star(16, 16, 10, 4, 5, 90, kGold, 0.55);
}

}  // namespace

// Frame size, origin, frame count and mask are given here, apart from the painters, so a change to
// a picture's size has to be made in both places unless a table or constant supplies it.
void registerMenuSprites(SpriteRegistry& r) {
  eachIndex(kButtons, [&](auto i) {
    const ButtonArt& b = kButtons[i];
    // Dividing by 2.0 keeps the half of an odd size. A 300 x 100 button gets its origin at (150,
    // 50) and a mask from (4, 4) to (296, 96). decltype(i)::value turns the index into the
    // constant the template needs.
    r.add(sprite(b.sprite, b.w, b.h, b.w / 2.0, b.h / 2.0, 1, rectMask(4, 4, b.w - 4, b.h - 4), &paintButton<decltype(i)::value>));
  });
  for (const char* name : kBackSprites) r.add(sprite(name, 150, 56, 75, 28, 1, rectMask(4, 4, 146, 52), paintBack));
  // The two arrow masks are shifted by 2 either side of the middle, following the shift of the
  // chevron in paintArrow.
  r.add(sprite("sprite119", 100, 130, 50, 65, 1, rectMask(12, 10, 92, 120), &paintArrow<1>));
  r.add(sprite("sprite117", 100, 130, 50, 65, 1, rectMask(8, 10, 88, 120), &paintArrow<-1>));
  // Registered with a 1 x 1 box, an empty mask and no painter, so the name exists without a
  // picture of its own.
  r.add(sprite("NO_HAY_NADA_XD", 1, 1, 0, 0, 1, {}, nullptr));
  eachIndex(kNames, [&](auto i) {
    // One frame per filled level, so the frame number is the index of the level within its family.
    r.add(sprite(kNames[i].sprite, kNameW, kNameH, kNameW / 2.0, kNameH / 2.0, kNames[i].count,
                 rectMask(6, 6, kNameW - 6, kNameH - 6), &paintName<decltype(i)::value>));
  });
  eachIndex(kCards, [&](auto i) {
    const CardArt& k = kCards[i];
    r.add(sprite(k.sprite, k.w, k.h, k.w / 2.0, k.h / 2.0, 1, rectMask(6, 6, k.w - 6, k.h - 6), &paintCard<decltype(i)::value>));
  });
  // The mask circle passes through the hexagon's corners, so it reaches a little beyond its flat
  // sides.
  r.add(sprite("sprite171", 120, 120, 60, 60, kGauntletFrames, circleMask(60, 60, 50), &paintGauntlet<0>));
  r.add(sprite("sprite172", 120, 120, 60, 60, kGauntletFrames, circleMask(60, 60, 50), &paintGauntlet<1>));
  r.add(sprite("sprite173", 120, 120, 60, 60, kGauntletFrames, circleMask(60, 60, 50), &paintGauntlet<2>));
  eachIndex(kFloors, [&](auto i) {
    // The origin is the top left corner, unlike the centred buttons, so pieces placed 200 apart
    // join edge to edge.
    r.add(sprite(kFloors[i].sprite, 200, 60, 0, 0, 1, rectMask(0, 0, 200, 60), &paintFloor<decltype(i)::value>));
  });
  r.add(sprite("spr_object107", 64, 24, 32, 12, 1, rectMask(6, 4, 58, 20), paintMarker));
  // The mask is 28 across while the star is only 20, so the faint star is easier to hit than it
  // looks.
  r.add(sprite("spr_obj_estereg", 32, 32, 16, 16, 1, rectMask(2, 2, 30, 30), paintSecret));
  // The credits roll: its box only (it tells when the roll has risen past the top); the lines
  // are drawn by the roll itself.
  r.add(sprite("spr_object128", 480, 660, 0, 0, 1, rectMask(0, 0, 480, 660), nullptr));
}

}  // namespace voltea
