// The level editor's and the grid editor's art: grid backdrops, the tool bar, the palette,
// the settings panel, the markers and the preview line.
#include "content/sprites/sprite_kit.h"
#include "content/sprites/sprite_families.h"
#include "content/sprites/editor_labels.h"

#include <iterator>
#include <utility>

namespace voltea {

namespace {

using namespace art;

// The bases and masks follow this value, but the symbols on the buttons use fixed coordinates
// around 28, its half. Changing it alone would push the symbols off centre.
constexpr int kTool = 56;  // tool-bar buttons are square
constexpr Color kPanel{14, 22, 48};

// ---- Grid backdrops -----------------------------------------------------------------------

template <int Cell>
void paintGrid(ArtCanvas& c, int) {
  // Lines are drawn on the top and left edges only, so cells laid side by side share single lines
  // instead of doubling them. The 25-pixel grid has twice as many lines and draws them fainter.
  c.rect(0, 0, Cell, Cell, Color{8, 6, 22}, 1);
  c.rect(0, 0, Cell, 1, Color{60, 70, 130}, Cell == 25 ? 0.55 : 0.75);
  c.rect(0, 0, 1, Cell, Color{60, 70, 130}, Cell == 25 ? 0.55 : 0.75);
}

// ---- Tool bar -----------------------------------------------------------------------------

// The round base of every bar button; `on` lights it up.
void toolBase(ArtCanvas& c, Color color, bool on) {
  // With m at 28 the glow reaches the frame's edge, while the disc stops at 23. It paints the
  // background, so each tool calls it before drawing its symbol.
  double m = kTool / 2.0;
  if (on) c.glow(m, m, m, color, 0.55);
  c.circle(m, m, m - 5, on ? scaled(color, 0.55) : kPanel, 1);
  c.ring(m, m, m - 6, 3, on ? scaled(color, 1.3) : scaled(color, 0.8), 1);
}

void paintScaleTool(ArtCanvas& c, int frame) {
  toolBase(c, kLime, frame == 1);
  // Both boxes share the lower left corner at (15, 41), so the fainter one reads as the first one
  // grown along the arrow.
  c.roundRectFrame(15, 23, 33, 41, 2, 2.5, kWhite, 1);
  c.roundRectFrame(15, 15, 41, 41, 3, 2, kWhite, 0.55);
  arrow(c, 36, 20, 14, 45, kWhite, 1);
}

void paintRotateTool(ArtCanvas& c, int frame) {
  toolBase(c, kSky, frame == 1);
  c.arc(28, 28, 13, 4, 30, 300, kWhite, 1);
  arrow(c, 39, 21, 12, 110, kWhite, 1);
}

void paintCopyTool(ArtCanvas& c, int frame) {
  toolBase(c, kViolet, frame == 1);
  c.roundRect(21, 21, 39, 39, 3, kWhite, 1);
  c.roundRectFrame(15, 15, 33, 33, 3, 2.5, kWhite, 1);
}

void paintDeleteTool(ArtCanvas& c, int frame) {
  toolBase(c, kHazardRed, frame == 1);
  c.line(19, 19, 37, 37, 5, kWhite, 1);
  c.line(37, 19, 19, 37, 5, kWhite, 1);
}

// Frame = snap mode: 0 free, 1 fine cells, 2 coarse cells.
void paintGridTool(ArtCanvas& c, int frame) {
  toolBase(c, kCyan, frame != 0);
  if (frame == 0) {
    c.circle(28, 28, 4, kWhite, 1);
    c.text(28, 34, "libre", 11, kWhite, 1, TextAlign::Center);
    return;
  }
  // The drawn area is 24 pixels wide, so fine mode steps by 6 and coarse mode by 12. The loop
  // includes its upper bound because n cells need n + 1 lines to close the grid.
  int cells = frame == 1 ? 4 : 2;
  double from = 16, to = 40, step = (to - from) / cells;
  for (int i = 0; i <= cells; ++i) {
    c.line(from + i * step, from, from + i * step, to, 1.6, kWhite, 1);
    c.line(from, from + i * step, to, from + i * step, 1.6, kWhite, 1);
  }
}

void paintShowTools(ArtCanvas& c, int frame) {
  toolBase(c, kGold, frame == 1);
  for (int i = 0; i < 3; ++i) c.roundRect(17, 18 + i * 8, 39, 22 + i * 8, 2, kWhite, 1);
}

void paintGear(ArtCanvas& c, int) {
  toolBase(c, kOrange, false);
  c.star(28, 28, 17, 12, 8, 0, kWhite, 1);
  // The hub uses the fill colour of an unlit base, so it looks like a hole. That works because
  // this button passes false to toolBase; a lit base would need another colour here.
  c.circle(28, 28, 6, kPanel, 1);
}

// Undo and redo: a curved arrow; frame 1 is the look with nothing to undo or redo.
template <int Dir>
void paintHistoryTool(ArtCanvas& c, int frame) {
  toolBase(c, frame == 1 ? Color{90, 90, 110} : kSky, false);
  // Redo is undo mirrored left to right: an angle a becomes 180 - a, so 200 to 380 turns into -20
  // to 160. The arrow's place, 18 or 38, is mirrored around 28 in the same way.
  double from = Dir < 0 ? 200 : -20, to = Dir < 0 ? 380 : 160;
  c.arc(28, 30, 11, 4, from, to, kWhite, frame == 1 ? 0.5 : 1);
  arrow(c, Dir < 0 ? 18 : 38, 22, 11, Dir < 0 ? 200 : -20, kWhite, frame == 1 ? 0.5 : 1);
}

void paintPlayTool(ArtCanvas& c, int frame) {
  toolBase(c, kLime, frame == 1);
  // The triangle's corners average to about x = 27.7, so it looks centred on 28 although its box,
  // 21 to 41, lies further right.
  c.polygon({{21, 16}, {21, 40}, {41, 28}}, kWhite, 1);
}

// ---- Handle and indicators ----------------------------------------------------------------

void paintHandle(ArtCanvas& c, int frame) {
  Color color = frame == 1 ? kGold : kSky;
  c.roundRect(4, 6, 76, 38, 14, kPanel, 0.95);
  c.roundRectFrame(4, 6, 76, 38, 14, 3, color, 1);
  chevron(c, 20, 22, 14, 4, -1, kWhite, 1);
  chevron(c, 60, 22, 14, 4, 1, kWhite, 1);
  c.circle(40, 22, 5, color, 1);
}

void paintRightAngle(ArtCanvas& c, int) {
  c.roundRect(2, 2, 38, 38, 8, kPanel, 0.9);
  c.line(11, 9, 11, 30, 3, kLime, 1);
  c.line(11, 30, 31, 30, 3, kLime, 1);
  c.rect(11, 22, 19, 30, kLime, 0.5);
  c.text(27, 6, "90", 11, kWhite, 1, TextAlign::Center);
}

void paintScaleShow(ArtCanvas& c, int frame) {
  // The frame number is used as an index without a check, so this list must have as many entries
  // as the 6 frames registered for spr_obj_scaleshow.
  static constexpr const char* kLabels[] = {"x0.5", "x1", "x1.5", "x2", "x2.5", "x3"};
  c.roundRect(2, 2, 48, 38, 8, kPanel, 0.9);
  // The square hints at the size and is not to scale: it grows evenly from 5 pixels at x0.5 to
  // 22.5 at x3, where true proportion would need 30.
  double side = 5 + 3.5 * frame;
  c.rect(25 - side / 2, 17 - side / 2, 25 + side / 2, 17 + side / 2, kCyan, 0.8);
  c.text(25, 25, kLabels[frame], 11, kWhite, 1, TextAlign::Center);
}

// ---- Palette ------------------------------------------------------------------------------

void paintSlot(ArtCanvas& c, int) {
  c.roundRect(3, 3, 167, 77, 12, Color{22, 20, 52}, 1);
  c.roundRectFrame(3, 3, 167, 77, 12, 2, Color{80, 90, 170}, 1);
  c.roundRect(9, 9, 77, 71, 8, Color{8, 6, 22}, 1);
}

template <int Dir>
void paintPaletteArrow(ArtCanvas& c, int) {
  c.roundRect(3, 3, 147, 33, 10, kPanel, 0.95);
  c.roundRectFrame(3, 3, 147, 33, 10, 2, kCyan, 1);
  arrow(c, 75, 18, 22, Dir > 0 ? 270 : 90, kWhite, 1);
}

// ---- Settings panel -----------------------------------------------------------------------

struct PanelArt {
  // Both texts are bare pointers to string literals. That lets editorButtonLabel hand out views of
  // them that stay valid for the whole run.
  const char* sprite;
  const char* label;
  Color color;
};

// Registration and label lookup both walk this table, so a new row gives a button its sprite and
// its findable label together. The painter fits 120 by 48 pixels, which limits how long a label
// can be.
constexpr PanelArt kPanelButtons[] = {
    {"spr_obj_jugar_e", "GUARDAR", kLime},  {"spr_obj_tema_e", "TEMA", kViolet},
    {"spr_obj_musica_e", "MÚSICA", kSky},    {"spr_obj_salir_e", "SALIR", kHazardRed},
    {"spr_obj_mmm", "ESCUCHAR", kGold},        {"spr_obj_bt_crear", "CREAR", kLime},
    {"spr_obj_bt_cancelar", "CANCELAR", kHazardRed},
};

constexpr PanelArt kPlayChoices[] = {
    {"spr_obj_probar_inicio", "DESDE EL INICIO", kLime},
    {"spr_obj_probar_aqui", "DESDE AQUÍ", kSky},
};

// The index is a template argument, so each row gets its own painter with the usual canvas and
// frame parameters and no stored state.
template <size_t I>
void paintPlayChoice(ArtCanvas& c, int) {
  labelButton(c, 170, 44, kPlayChoices[I].label, kPlayChoices[I].color, 0.5, 16);
}

// Frame 0 practice off, frame 1 on.
void paintPracticeChoice(ArtCanvas& c, int frame) {
  // The words depend on the frame, so this button has no row in kPlayChoices, and
  // editorButtonLabel returns an empty text for its sprite.
  labelButton(c, 170, 44, frame == 1 ? "PRÁCTICA: SÍ" : "PRÁCTICA: NO", frame == 1 ? kGold : kViolet, 0.5, 16);
}

template <size_t I>
void paintPanelButton(ArtCanvas& c, int) {
  labelButton(c, 120, 48, kPanelButtons[I].label, kPanelButtons[I].color, 0.5, 18);
}

template <int Dir>
void paintMusicArrow(ArtCanvas& c, int) {
  c.roundRect(4, 4, 52, 36, 10, kPanel, 0.95);
  c.roundRectFrame(4, 4, 52, 36, 10, 2, kSky, 1);
  arrow(c, 28, 20, 20, Dir > 0 ? 270 : 90, kWhite, 1);
}

// ---- Markers and preview line -------------------------------------------------------------

void paintStartMarker(ArtCanvas& c, int) {
  c.glow(25, 25, 25, kLime, 0.5);
  c.circle(25, 25, 17, Color{10, 40, 20}, 1);
  c.ring(25, 25, 17, 3, kLime, 1);
  c.polygon({{19, 14}, {19, 36}, {36, 25}}, kWhite, 1);
}

void paintEndFlag(ArtCanvas& c, int) {
  c.glow(25, 25, 25, kGold, 0.4);
  c.rect(10, 4, 14, 48, kWhite, 1);
  // Twelve squares of 7 pixels fill x 14 to 42 and y 6 to 27, exactly the area of the gold frame
  // below. The cloth starts at 14, where the pole ends.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col)
      c.rect(14 + col * 7, 6 + row * 7, 21 + col * 7, 13 + row * 7, (row + col) % 2 ? kBlack : kWhite, 1);
  c.roundRectFrame(14, 6, 42, 27, 1, 1.5, kGold, 1);
}

void paintPreviewLine(ArtCanvas& c, int) {
  c.rect(0, 0, 8, 500, kGold, 0.25);
  // The bright core is centred on x = 4, which is also the sprite's origin, so the line's middle
  // falls on the position it is drawn at.
  c.rect(2.5, 0, 5.5, 500, kWhite, 1);
}

// ---- Grid editor --------------------------------------------------------------------------

void paintPositionBar(ArtCanvas& c, int) {
  c.fill(ArtCanvas::roundRectContour(0, 2, 266, 30, 8),
         Paint::linear({0, 0}, kCyan, 1, {266, 0}, kLime, 1));
  c.rect(0, 6, 266, 9, kWhite, 0.35);
}

void paintGridEntry(ArtCanvas& c, int) {
  c.roundRect(2, 2, 66, 66, 10, Color{22, 20, 52}, 1);
  c.roundRectFrame(2, 2, 66, 66, 10, 2, Color{80, 90, 170}, 1);
}

void paintMenuBack(ArtCanvas& c, int) {
  // The radii slightly exceed half the 150 by 56 frame, so the light runs out to its edges around
  // the panel.
  c.glowEllipse(75, 28, 80, 34, kSky, 0.3);
  c.roundRect(4, 4, 146, 52, 16, kPanel, 0.95);
  c.roundRectFrame(4, 4, 146, 52, 16, 3, kSky, 1);
  arrow(c, 27, 28, 22, 180, kWhite, 1);
  c.text(90, 15, "VOLVER", 20, kWhite, 1, TextAlign::Center, 2, Color{0, 20, 50});
}

}  // namespace

// Names are compared by their characters, not by pointer, and both tables are searched in turn. An
// unknown name gives an empty view instead of an error, so callers can ask about any sprite and
// test the result for emptiness.
std::string_view editorButtonLabel(std::string_view sprite) {
  for (const PanelArt& a : kPanelButtons)
    if (sprite == a.sprite) return a.label;
  for (const PanelArt& a : kPlayChoices)
    if (sprite == a.sprite) return a.label;
  return "";
}

void registerEditorSprites(SpriteRegistry& r) {
  r.add(sprite("spr_editor_grid25", 25, 25, 0, 0, 1, {}, &paintGrid<25>));
  r.add(sprite("spr_editor_grid50", 50, 50, 0, 0, 1, {}, &paintGrid<50>));

  // Radius 24 takes in the button's disc of 23 and its ring, and leaves out the corners of the
  // square frame and the outer glow.
  auto toolMask = circleMask(kTool / 2.0, kTool / 2.0, kTool / 2.0 - 4);
  r.add(sprite("spr_ob_bt_scale", kTool, kTool, kTool / 2.0, kTool / 2.0, 2, toolMask, paintScaleTool));
  r.add(sprite("spr_ob_bt_rotate", kTool, kTool, kTool / 2.0, kTool / 2.0, 2, toolMask, paintRotateTool));
  r.add(sprite("spr_ob_bt_copy", kTool, kTool, kTool / 2.0, kTool / 2.0, 2, toolMask, paintCopyTool));
  r.add(sprite("spr_ob_bt_delete", kTool, kTool, kTool / 2.0, kTool / 2.0, 2, toolMask, paintDeleteTool));
  r.add(sprite("spr_ob_bt_grid1", kTool, kTool, kTool / 2.0, kTool / 2.0, 3, toolMask, paintGridTool));
  r.add(sprite("spr_ob_bt_showtools", kTool, kTool, kTool / 2.0, kTool / 2.0, 2, toolMask, paintShowTools));
  r.add(sprite("spr_ob_bt_gear", kTool, kTool, kTool / 2.0, kTool / 2.0, 1, toolMask, paintGear));

  r.add(sprite("spr_obj_deshacer", kTool, kTool, kTool / 2.0, kTool / 2.0, 2, toolMask, &paintHistoryTool<-1>));
  r.add(sprite("spr_obj_rehacer", kTool, kTool, kTool / 2.0, kTool / 2.0, 2, toolMask, &paintHistoryTool<1>));
  r.add(sprite("spr_obj_probar_e", kTool, kTool, kTool / 2.0, kTool / 2.0, 2, toolMask, paintPlayTool));
  // The index arrives as an object whose type carries the number. It serves as a plain subscript
  // for the name, and decltype(i)::value turns it into the constant that paintPlayChoice needs as
  // its template argument.
  eachIndex(kPlayChoices, [&](auto i) {
    r.add(sprite(kPlayChoices[i].sprite, 170, 44, 85, 22, 1, rectMask(4, 4, 166, 40),
                 &paintPlayChoice<decltype(i)::value>));
  });
  r.add(sprite("spr_obj_probar_practica", 170, 44, 85, 22, 2, rectMask(4, 4, 166, 40), paintPracticeChoice));

  r.add(sprite("spr_obj_moverr", 80, 44, 40, 22, 2, rectMask(4, 6, 76, 38), paintHandle));
  r.add(sprite("spr_degree_help", 40, 40, 20, 20, 1, rectMask(2, 2, 38, 38), paintRightAngle));
  // The six frames stand for the scales x0.5 to x3 in steps of 0.5, so frame f shows 0.5 + 0.5 *
  // f.
  r.add(sprite("spr_obj_scaleshow", 50, 40, 25, 20, 6, rectMask(2, 2, 48, 38), paintScaleShow));

  r.add(sprite("spr_editor_slot", 170, 80, 85, 40, 1, rectMask(3, 3, 167, 77), paintSlot));
  r.add(sprite("spr_obj_uobjetos", 150, 36, 75, 18, 1, rectMask(3, 3, 147, 33), &paintPaletteArrow<-1>));
  r.add(sprite("spr_obj_dobjetos", 150, 36, 75, 18, 1, rectMask(3, 3, 147, 33), &paintPaletteArrow<1>));

  eachIndex(kPanelButtons, [&](auto i) {
    r.add(sprite(kPanelButtons[i].sprite, 120, 48, 60, 24, 1, rectMask(4, 4, 116, 44),
                 &paintPanelButton<decltype(i)::value>));
  });
  r.add(sprite("spr_obj_umusica", 56, 40, 28, 20, 1, rectMask(4, 4, 52, 36), &paintMusicArrow<-1>));
  r.add(sprite("spr_obj_dmusica", 56, 40, 28, 20, 1, rectMask(4, 4, 52, 36), &paintMusicArrow<1>));

  // The start marker and the end flag have their origin at the top left, like the 50-pixel grid
  // cell of the same size, whereas the buttons above are placed by their centre.
  r.add(sprite("spr_obj_starposs", 50, 50, 0, 0, 1, rectMask(4, 4, 46, 46), paintStartMarker));
  r.add(sprite("spr_obj_FINAL_e", 50, 50, 0, 0, 1, rectMask(6, 2, 44, 48), paintEndFlag));
  r.add(sprite("spr_barra_nivel_e", 266, 32, 0, 0, 1, rectMask(0, 0, 266, 32), paintPositionBar));
  r.add(sprite("spr_grid_entry", 68, 68, 34, 34, 1, rectMask(2, 2, 66, 66), paintGridEntry));
  r.add(sprite("spr_obj_editor_menu_atras", 150, 56, 75, 28, 1, rectMask(4, 4, 146, 52), paintMenuBack));
  r.add(sprite("spr_obj_musicline", 8, 500, 4, 0, 1, rectMask(0, 0, 8, 500), paintPreviewLine));
}

}  // namespace voltea
