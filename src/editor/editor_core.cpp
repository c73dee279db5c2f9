/*
 * Opens the editor room and keeps the camera, both views and the level's width in agreement from
 * frame to frame. The camera's onCreate sets up the session, the global tool settings and the
 * room; onStep then moves it by the preview line or the arrow keys and lets the level grow, and
 * onEndStep copies its position into the views. The free functions answer where things are, and
 * pieces use them for hit tests, snapping and cursor distances.
 */
#include "editor/editor_core.h"

#include <algorithm>
#include <cmath>

#include "editor/autosave.h"
#include "editor/edit_session.h"
#include "editor/editor_items.h"
#include "editor/play_from_editor.h"
#include "editor/editor_kinds.h"
#include "editor/name_dialog.h"
#include "editor/palette.h"
#include "editor/settings_panel.h"
#include "editor/tool_bar.h"
#include "menus/menu_button.h"
#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "play/pieces.h"
#include "shell/globals.h"

namespace voltea {

bool editor::inEditorRoom(const Instance& inst) { return inst.world().roomName() == kRoom; }

bool editor::stayOnlyInEditor(Instance& inst) {
  if (inEditorRoom(inst)) return true;
  inst.destroy();
  return false;
}

double editor::viewLeft(World& w) {
  ob_editor_camara* cam = camera(w);
  return (cam ? cam->x : kCameraStartX) - kCameraHalf;
}

ob_editor_camara* editor::camera(World& w) { return w.first<ob_editor_camara>(); }

// floor and not a cast, so that -10 with a cell of 25 gives -25 and not 0.
double editor::snapDown(double v, double cell) { return std::floor(v / cell) * cell; }

// Turns the picture's four corners about the instance's origin and takes their extremes, so the
// box stays upright: a 50 by 50 picture at 45 degrees gives one about 70.7 wide. Room y grows
// downward, hence the signs that make a positive angle turn counterclockwise.
Rect editor::pictureBox(World& w, const Instance& inst) {
  if (inst.sprite < 0) return w.bbox(inst);
  const SpriteDef& s = w.sprites().at(inst.sprite);
  double a = inst.angle * kPi / 180, c = std::cos(a), sn = std::sin(a);
  Rect box{1e300, 1e300, -1e300, -1e300};
  for (double cx : {-s.originX, s.width - s.originX}) {
    for (double cy : {-s.originY, s.height - s.originY}) {
      double px = cx * inst.xscale, py = cy * inst.yscale;
      double rx = inst.x + px * c + py * sn, ry = inst.y - px * sn + py * c;
      box.left = std::min(box.left, rx);
      box.right = std::max(box.right, rx);
      box.top = std::min(box.top, ry);
      box.bottom = std::max(box.bottom, ry);
    }
  }
  return box;
}

bool editor::cursorOnControl(World& w) {
  double mx = w.mouseX(), my = w.mouseY();
  bool on = false;
  w.forEach<MenuButton>([&](MenuButton& b) { on = on || (b.visible && w.bbox(b).contains(mx, my)); });
  w.forEach<obj_moverr>([&](obj_moverr& m) { on = on || w.bbox(m).contains(mx, my); });
  return on;
}

double editor::cursorDistance(World& w, const Instance& inst) {
  Rect b = pictureBox(w, inst);
  double mx = w.mouseX(), my = w.mouseY();
  // Each axis counts only the part outside the box: 30 to the right and 40 below give 50.
  double dx = std::max({b.left - mx, 0.0, mx - b.right});
  double dy = std::max({b.top - my, 0.0, my - b.bottom});
  return std::hypot(dx, dy);
}

// ---- Camera -------------------------------------------------------------------------------

void ob_editor_camara::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("maxx", maxx);
  v.field("previewEndFrame", previewEndFrame);
}

void ob_editor_camara::onCreate() {
  if (!editor::stayOnlyInEditor(*this)) return;
  World& w = world();
  // Coming back from a run, the editor's state is put back whole; otherwise a fresh visit.
  if (!editor::returningFromPlay(w)) {
    editor::forgetAutosave(w);
    editor::resetSession(w);
  }
  // These go back to their defaults on either path, so a state to be restored has to be applied
  // after this.
  Globals& g = globalsOf(w);
  g.modetool = 0;
  g.grid = 1;
  g.angulo = 0;
  g.escala = 1;
  g.esong = 0;
  g.musicaOnline = 0;
  w.setRoomSize(static_cast<int>(editor::kStartWidth), w.roomHeight());
  maxx = editor::kStartWidth;
  x = xstart = editor::kCameraStartX;
  y = editor::kViewHeight / 2;
  // The grid backdrops: 25-pixel cells shown, 50-pixel cells hidden.
  BackgroundLayer fine, coarse;
  fine.sprite = w.sprites().find("spr_editor_grid25");
  coarse.sprite = w.sprites().find("spr_editor_grid50");
  coarse.visible = false;
  w.backgrounds() = {fine, coarse};
  placeViews();
}

// At a width of 2000 the camera runs from 350 to 1650, where the view's edges meet the level's.
// Steps of 10 from 350 land on both ends exactly.
bool ob_editor_camara::scroll(double dx) {
  World& w = world();
  if (dx > 0 && x >= w.roomWidth() - editor::kCameraHalf) return false;
  if (dx < 0 && x <= xstart) return false;
  x += dx;
  placeOutsideFloor();
  return true;
}

void ob_editor_camara::placeOutsideFloor() {
  // The black floor of play has no use here: it only keeps its place left of the camera.
  world().forEach<PISO_AFUERA>([this](PISO_AFUERA& f) {
    f.x = x - editor::kCameraHalf;
    f.visible = false;
  });
}

void ob_editor_camara::onStep() {
  World& w = world();
  // The preview line outranks the keys: while it exists the camera keeps 99 pixels ahead of it,
  // with no bound applied.
  if (obj_musicline* line = w.first<obj_musicline>()) {
    x = line->x + 99;
    placeOutsideFloor();
  } else if (!editor::nameDialogOpen(w) && previewEndFrame != static_cast<double>(w.frame())) {
    const InputState& in = w.input();
    if (in.key(Key::Right).held) scroll(editor::kCameraStep);
    if (in.key(Key::Left).held) scroll(-editor::kCameraStep);
  }
  placeOutsideFloor();
  growLevel();
}

// Adds at most 500 a frame. At a width of 2000 the band starts at 1500: a small piece at 1600
// makes the level 2500, the band moves to 2000 and the piece no longer touches it. One dropped far
// out grows the level over several frames, until the band has passed it or the width is 20000.
void ob_editor_camara::growLevel() {
  World& w = world();
  double width = w.roomWidth();
  if (width >= editor::kMaxWidth) return;
  // The band reaches on to the right, so that a piece beyond the end grows the level too.
  Rect band{width - editor::kGrowthStep, 0, 1e9, static_cast<double>(w.roomHeight())};
  bool touched = false;
  auto test = [&](Instance& i) {
    if (!touched && w.overlapsRect(i, band)) touched = true;
  };
  w.forEach<EditorItem>(test);
  w.forEach<obj_musicline>(test);
  if (!touched) return;
  width = std::min(editor::kMaxWidth, width + editor::kGrowthStep);
  w.setRoomSize(truncatedTo<int>(width).value_or(w.roomWidth()), w.roomHeight());
  maxx = width;
}

void ob_editor_camara::onEndStep() { placeViews(); }

// The playfield is drawn 189 pixels in, to leave room for the palette column. The scroll handle's
// y is the centre of that column's view; with no handle the view starts at 800.
void ob_editor_camara::placeViews() {
  World& w = world();
  w.setViewsEnabled(true);
  ViewState& field = w.views()[0];
  field.visible = true;
  field.x = x - editor::kCameraHalf;
  field.y = editor::kViewTop;
  field.w = field.portW = editor::kViewWidth;
  field.h = field.portH = editor::kViewHeight;
  field.angle = 0;
  field.portX = editor::kPaletteWidth;
  field.portY = 0;
  ViewState& column = w.views()[1];
  column.visible = true;
  obj_scroll* s = w.first<obj_scroll>();
  column.x = 0;
  column.y = (s ? s->y : editor::kPaletteTop + editor::kViewHeight / 2) - editor::kViewHeight / 2;
  column.w = column.portW = editor::kPaletteWidth;
  column.h = column.portH = editor::kViewHeight;
  column.angle = 0;
  column.portX = column.portY = 0;
}

void editor::registerCoreKinds(KindRegistry& k) { k.add<ob_editor_camara>(); }

}  // namespace voltea
