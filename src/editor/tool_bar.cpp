/*
 * The editor's controls stay fixed on screen by being placed again from the camera's view at each
 * end step, when a button's visibility is also taken from shown(). The tool buttons exclude one
 * another and publish their choice in modetool, while the grid button publishes its own in grid.
 * The show-tools button and the gear hold open flags, which toolBarOpen and panelOpen read for the
 * buttons that depend on them. The scroll handle moves the camera during the step, before the
 * controls are placed.
 */
#include "editor/tool_bar.h"

#include <cmath>
#include <functional>

#include "editor/editor_core.h"
#include "editor/editor_kinds.h"
#include "editor/name_dialog.h"
#include "editor/settings_panel.h"
#include "platform/engine/world.h"
#include "play/kind_sprite.h"
#include "shell/globals.h"

namespace voltea {

namespace {
constexpr double kBarY = 64;
constexpr double kBarLeft = 230;
constexpr double kBarStep = 64;
constexpr double kBarAlpha = 0.8;

// Slots count from 0 at the left: slot 2 stands at 230 + 2 * 64 = 358.
double barX(int slot) { return kBarLeft + kBarStep * slot; }
}  // namespace

// ---- Editor buttons -----------------------------------------------------------------------

void EditorButton::onCreate() {
  if (!editor::stayOnlyInEditor(*this)) return;
  MenuButton::onCreate();
  imageSpeed = 0;
  // Placing it here gives the button its position and visibility before its first end step.
  pin();
}

// Runs after the steps, where the camera may have scrolled; placed any earlier, the buttons could
// trail behind the view.
void EditorButton::onEndStep() { pin(); }

void EditorButton::pin() {
  x = editor::viewLeft(world()) + viewX();
  y = editor::kViewTop + viewY();
  // Overwritten at each end step, so a button is hidden through shown(), not by setting visible.
  visible = shown();
}

// ---- Tool buttons -------------------------------------------------------------------------

void ToolButton::fields(FieldVisitor& v) {
  EditorButton::fields(v);
  v.field("active", active);
}

double ToolButton::viewX() const { return barX(slot()); }
double ToolButton::viewY() const { return kBarY; }
bool ToolButton::shown() const { return editor::toolBarOpen(world()); }

void ToolButton::onStep() {
  EditorButton::onStep();
  imageIndex = active ? 1 : 0;
  alpha = kBarAlpha;
}

// Pressing the active tool again switches it off and leaves modetool at 0, the mode in which a
// drag frames pieces.
void ToolButton::act() {
  Globals& g = globalsOf(world());
  if (active) {
    active = false;
    g.modetool = 0;
    return;
  }
  // This clears the pressed button too, so active must be set after it.
  editor::forEachToolButton(world(), [](ToolButton& b) { b.active = false; });
  active = true;
  g.modetool = tool();
}

// ToolButton::act relies on this list to keep one tool active at a time; a new kind of tool button
// has to be added here, or it stays lit beside another.
void editor::forEachToolButton(World& w, const std::function<void(ToolButton&)>& fn) {
  w.forEach<ob_bt_scale>(fn);
  w.forEach<ob_bt_rotate>(fn);
  w.forEach<ob_bt_copy>(fn);
  w.forEach<ob_bt_delete>(fn);
}

// ---- Grid button --------------------------------------------------------------------------

void ob_bt_grid1::fields(FieldVisitor& v) {
  EditorButton::fields(v);
  v.field("mode", mode);
}

void ob_bt_grid1::onCreate() {
  EditorButton::onCreate();
  alpha = kBarAlpha;
  imageIndex = mode;
}

double ob_bt_grid1::viewX() const { return barX(2); }
double ob_bt_grid1::viewY() const { return kBarY; }
bool ob_bt_grid1::shown() const { return editor::toolBarOpen(world()); }

void ob_bt_grid1::act() {
  // The cycle runs 1, 2, 0 and back to 1.
  mode = mode == 1 ? 2 : mode == 2 ? 0 : 1;
  globalsOf(world()).grid = mode;
  auto& layers = world().backgrounds();
  // Mode 1 shows the first layer, mode 2 the second and mode 0 neither. A room with fewer than two
  // layers still changes mode and grid.
  if (layers.size() >= 2) {
    layers[0].visible = mode == 1;
    layers[1].visible = mode == 2;
  }
  imageIndex = mode;
}

// ---- Show-tools button --------------------------------------------------------------------

void ob_bt_showtools::fields(FieldVisitor& v) {
  EditorButton::fields(v);
  v.field("open", open);
}

double ob_bt_showtools::viewX() const { return barX(5); }
double ob_bt_showtools::viewY() const { return kBarY; }

void ob_bt_showtools::onStep() {
  EditorButton::onStep();
  imageIndex = open ? 1 : 0;
  alpha = kBarAlpha;
}

// The tool buttons are not told of the change; they read it through toolBarOpen when they are next
// pinned.
void ob_bt_showtools::act() { open = !open; }

// ---- Gear ---------------------------------------------------------------------------------

void ob_bt_gear::fields(FieldVisitor& v) {
  EditorButton::fields(v);
  v.field("open", open);
}

ButtonFeel ob_bt_gear::feel() const {
  return ButtonFeel{ButtonFeel::Growth::FromPress, 1.1, ButtonFeel::Shrink::OnReleaseAnywhere,
                    ButtonFeel::Trigger::Press};
}

double ob_bt_gear::viewX() const { return barX(6); }

void ob_bt_gear::onStep() {
  EditorButton::onStep();
  alpha = kBarAlpha;
}
double ob_bt_gear::viewY() const { return kBarY; }

void ob_bt_gear::openPanel() { open = true; }

// The name dialog and the chooser close along with the panel; a chooser left open would show again
// as soon as the panel did.
void ob_bt_gear::closePanel() {
  open = false;
  editor::closeNameDialog(world());
  editor::closeMusicChooser(world());
}

void ob_bt_gear::act() {
  // Read before stopPreview, which opens the panel when it ends a preview. Read afterwards, a
  // press during a preview would close the panel instead of leaving it open.
  bool wasOpen = open;
  editor::stopPreview(world());
  if (wasOpen)
    closePanel();
  else
    openPanel();
}

// ---- Scroll handle ------------------------------------------------------------------------

void obj_moverr::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("moving", moving);
  v.field("offset", offset);
}

void obj_moverr::onCreate() {
  if (!editor::stayOnlyInEditor(*this)) return;
  sprite = kindSprite(*this);
  imageSpeed = 0;
  imageIndex = 0;
  onEndStep();
}

double obj_moverr::restX() const { return editor::viewLeft(world()) + kRestX; }

void obj_moverr::onMousePressed(MouseButton b) {
  if (b != MouseButton::Left) return;
  imageIndex = 1;
  moving = true;
}

void obj_moverr::onStep() {
  World& w = world();
  bool dialog = editor::nameDialogOpen(w);
  if (!moving) {
    offset = 0;
    return;
  }
  // While the name dialog is open a held handle keeps its offset but scrolls nothing.
  if (dialog) return;
  ob_editor_camara* cam = editor::camera(w);
  if (!cam) return;
  double mx = w.mouseX(), rest = restX();
  // Within 24 of the rest position nothing scrolls: with rest at 400, the cursor must pass 424 or
  // 376. The camera stops at its starting x on the left and kCameraHalf short of the room's end on
  // the right, where the handle returns to the middle even while held.
  if (mx > rest + 24 && cam->x < w.roomWidth() - editor::kCameraHalf) {
    cam->scroll(editor::kCameraStep);
    offset = 32;
  } else if (mx < rest - 24 && cam->x > cam->xstart) {
    cam->scroll(-editor::kCameraStep);
    offset = -32;
  } else {
    offset = 0;
  }
}

void obj_moverr::onEndStep() {
  x = restX() + offset;
  y = editor::kViewTop + kRestY;
}

// Heard wherever the cursor is, since it may have left the handle during the drag.
void obj_moverr::onGlobalMouseReleased(MouseButton b) {
  if (b != MouseButton::Left) return;
  moving = false;
  offset = 0;
  imageIndex = 0;
  // Puts the handle back at once instead of at the next end step.
  onEndStep();
}

// ---- Indicators ---------------------------------------------------------------------------

void degree_help::onCreate() {
  if (!editor::stayOnlyInEditor(*this)) return;
  sprite = kindSprite(*this);
  // Stays hidden until showRightAngleIndicator turns it on.
  visible = false;
  onEndStep();
}

void degree_help::onEndStep() {
  x = editor::viewLeft(world()) + kViewX;
  y = editor::kViewTop + kViewY;
}

void showRightAngleIndicator(World& w, bool shown) {
  w.forEach<degree_help>([shown](degree_help& d) { d.visible = shown; });
}

void obj_scaleshow::onCreate() {
  if (!editor::stayOnlyInEditor(*this)) return;
  sprite = kindSprite(*this);
  imageSpeed = 0;
  // The picture for scale 1, kept until escala matches another.
  imageIndex = 1;
  onEndStep();
}

void obj_scaleshow::onEndStep() {
  double s = globalsOf(world()).escala;
  // Six pictures stand for the scales 0.5 to 3 in steps of 0.5, so 1.5 gives picture 2. The small
  // tolerance absorbs rounding; a scale between two steps keeps the last picture.
  for (int look = 0; look < 6; ++look)
    if (std::abs(s - 0.5 * (look + 1)) < 0.00001) imageIndex = look;
  x = editor::viewLeft(world()) + degree_help::kViewX + 50;
  y = editor::kViewTop + degree_help::kViewY;
}

// ---- Look-ups -----------------------------------------------------------------------------

bool editor::toolBarOpen(World& w) {
  auto* b = w.first<ob_bt_showtools>();
  return b && b->open;
}

ob_bt_gear* editor::gear(World& w) { return w.first<ob_bt_gear>(); }

// A room without a gear counts as having the panel closed, so callers need no check of their own.
bool editor::panelOpen(World& w) {
  auto* g = gear(w);
  return g && g->open;
}

void editor::registerToolBarKinds(KindRegistry& k) {
  k.add<ob_bt_scale, MenuButton>();
  k.add<ob_bt_rotate, MenuButton>();
  k.add<ob_bt_copy, MenuButton>();
  k.add<ob_bt_delete, MenuButton>();
  k.add<ob_bt_grid1, MenuButton>();
  k.add<ob_bt_showtools, MenuButton>();
  k.add<ob_bt_gear, MenuButton>();
  k.add<obj_moverr>();
  k.add<degree_help>();
  k.add<obj_scaleshow>();
}

}  // namespace voltea
