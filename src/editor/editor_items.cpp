/*
 * Carries out what the mouse does to a piece of the level. A press over its picture acts at once
 * or raises a gesture flag, depending on the tool; onStep follows the cursor while a flag is up,
 * and a release snaps the piece and lowers the flags. What differs between kinds is held in the
 * ItemTraits each returns, which the mouse handlers consult. The globals angulo and escala carry
 * the angle and scale of a gesture over to the next new piece, where the traits of both allow it.
 */
#include "editor/editor_items.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "editor/edit_session.h"
#include "editor/editor_core.h"
#include "editor/editor_kinds.h"
#include "editor/selection.h"
#include "editor/tool_bar.h"
#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "play/kind_sprite.h"
#include "shell/globals.h"
#include "storage/level_ids.h"

namespace voltea {

namespace {

// The picture of the play piece that an item stands for, so that a level looks the same
// in the editor and in play; the markers have pictures of their own.
}  // namespace

// Looks up the play piece behind an editor name and takes its picture. The floor's depends on a
// style from 1 to 3: pisos at 2 gives SP2_01, at 7 the clamp gives SP3_01, and a value that does
// not convert counts as 1.
int itemPicture(World& w, const std::string& name) {
  for (const ItemIdentifier& id : itemIdentifiers()) {
    if (id.editor.name != name) continue;
    if (id.play.name == "PISO_01e") {
      int style = std::clamp(truncatedTo<int>(globalsOf(w).pisos).value_or(1), 1, 3);
      return w.sprites().find("SP" + std::to_string(style) + "_01");
    }
    return w.sprites().find("spr_" + std::string(id.play.name));
  }
  return w.sprites().find("spr_" + name);
}

namespace {

bool near(double a, double b) { return std::abs(a - b) < 0.00001; }

bool isRightAngle(double a) { return near(a, 0) || near(a, 90) || near(a, 180) || near(a, 270); }

// Scale chosen by the cursor's distance in each snap mode; nothing keeps the scale as it is
// (inside a gap between bands, or on a band's boundary).
std::optional<double> scaleForDistance(double d, int grid) {
  if (grid == 0) {
    if (d > 25 && d < 300) return d / 100;
    return std::nullopt;
  }
  struct Band { double from, to, scale; };
  // Bounds are exclusive on both sides. At 60 both modes give 1; at 140 the fine one gives 2.5
  // while the coarse one, with no band from 125 to 150, keeps the scale.
  static constexpr Band kFine[] = {{25, 50, 0.5}, {50, 75, 1}, {75, 100, 1.5}, {100, 125, 2}, {125, 150, 2.5}, {150, 1e300, 3}};
  static constexpr Band kCoarse[] = {{25, 75, 1}, {75, 125, 2}, {150, 1e300, 3}};
  auto pick = [d](auto& bands) -> std::optional<double> {
    for (const Band& b : bands)
      if (d > b.from && d < b.to) return b.scale;
    return std::nullopt;
  };
  return grid == 1 ? pick(kFine) : pick(kCoarse);
}

}  // namespace

void EditorItem::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("carried", carried);
  v.field("rotating", rotating);
  v.field("scaling", scaling);
  v.field("clickPending", clickPending);
  v.field("pressCount", pressCount);
  v.field("pressTimer", pressTimer);
  v.field("createdFrame", createdFrame);
  v.field("uid", uid);
  v.field("selected", selected);
  v.field("scaleBox", scaleBox);
  v.field("following", following);
  v.field("groupX", groupX);
  v.field("groupY", groupY);
}

void EditorItem::onDraw(Renderer& r) {
  drawSelf(r);
  if (!selected) return;
  Rect b = editor::pictureBox(world(), *this);
  r.drawRect(b.left - 2, b.top - 2, b.right + 2, b.bottom + 2, Color{0, 230, 255}, 0.9, true);
}

// A new piece starts in the hand: carried, with the click that ends the carry still pending. Code
// that places a piece itself has to lower these flags after create, as the edit history's put
// does.
void EditorItem::onCreate() {
  if (!editor::stayOnlyInEditor(*this)) return;
  ItemTraits t = traits();
  Globals& g = globalsOf(world());
  if (sprite < 0) sprite = itemPicture(world(), kindInfo().name);
  if (!t.animates) imageSpeed = 0;
  // Floor pictures are neutral for the theme to tint; the editor gives them the level's first colour.
  if (kind() == obj_piso_01_e::kKindNumber) blend = Color{110, 120, 255};
  angle = t.takesGlobalAngle ? g.angulo : 0;
  xscale = yscale = t.takesGlobalScale ? g.escala : 1;
  carried = true;
  rotating = scaling = false;
  clickPending = true;
  pressCount = 0;
  pressTimer = 0;
  createdFrame = static_cast<double>(world().frame());
  editor::EditSession& s = editor::session(world());
  uid = s.nextUid++;
  if (!s.applying) s.touched = true;
}

// A piece that removes itself outside the editor room must not mark the session as changed.
void EditorItem::onDestroy() {
  if (!editor::inEditorRoom(*this)) return;
  editor::EditSession& s = editor::session(world());
  if (!s.applying) s.touched = true;
}

bool EditorItem::underCursor() const {
  Rect b = editor::pictureBox(world(), *this);
  double mx = world().mouseX(), my = world().mouseY();
  return mx >= b.left && mx <= b.right && my >= b.top && my <= b.bottom;
}

void EditorItem::onGlobalMousePressed(MouseButton b) {
  // The press that made the piece, as the copy tool does, must not also act on it, hence the frame
  // check.
  if (!alive() || createdFrame == static_cast<double>(world().frame()) || !underCursor()) return;
  if (editor::cursorOnControl(world())) return;
  pressedOver(b);
}

// The piece is moved first, so turning and sizing measure from this frame's place. An angle past
// 359, such as 359.5, becomes 0.
void EditorItem::onStep() {
  if (pressTimer > 0 && --pressTimer <= 0) pressCount = 0;
  follow();
  turnTowardCursor();
  if (angle > 359 || angle < -359) angle = 0;
  sizeByCursor();
  xscale = std::clamp(xscale, 0.25, 3.0);
}

void EditorItem::follow() {
  if (!carried) return;
  ItemTraits t = traits();
  x = world().mouseX() + t.carryX;
  y = world().mouseY() + t.carryY;
}

// Turns the piece to face the cursor. Room y grows downward, so dy is negated: straight above
// gives 90, straight below gives -90 and then 270. From 181 pixels off the picture the angle stays
// as it was.
void EditorItem::turnTowardCursor() {
  if (!rotating || editor::cursorDistance(world(), *this) >= 181) return;
  ItemTraits t = traits();
  double dx = world().mouseX() - x, dy = world().mouseY() - y;
  double a = std::atan2(-dy, dx) * 180.0 / kPi;
  if (a < 0) a += 360;
  angle = a;
  if (t.rotationSetsGlobal) globalsOf(world()).angulo = angle;
  if (t.rotationShowsIndicator) showRightAngleIndicator(world(), isRightAngle(angle));
}

// Fixes the box that distances are measured from. The live picture would not do: it grows with the
// scale, which would change the distance, and so the scale again, while the cursor stood still.
void EditorItem::startScaling() {
  scaling = true;
  Rect b = editor::pictureBox(world(), *this);
  scaleBox = {b.left, b.top, b.right, b.bottom};
}

void EditorItem::sizeByCursor() {
  if (!scaling) return;
  Globals& g = globalsOf(world());
  if (scaleBox.size() != 4) startScaling();
  double mx = world().mouseX(), my = world().mouseY();
  double dx = std::max({scaleBox[0] - mx, 0.0, mx - scaleBox[2]});
  double dy = std::max({scaleBox[1] - my, 0.0, my - scaleBox[3]});
  double d = std::hypot(dx, dy);
  if (auto s = scaleForDistance(d, truncatedTo<int>(g.grid).value_or(0))) xscale = *s;
  yscale = xscale;
  if (traits().scalingSetsGlobal) g.escala = xscale;
}

// A second press within kPressFrames sets the piece upright at scale 1, along with the editor's
// angle and scale. The count stays at 1 until the timer in onStep runs out, so further presses in
// that time do the same.
void EditorItem::countPress() {
  if (!traits().doublePress) return;
  if (pressCount == 0) {
    pressTimer = kPressFrames;
    pressCount = 1;
    return;
  }
  Globals& g = globalsOf(world());
  angle = 0;
  xscale = yscale = 1;
  showRightAngleIndicator(world(), true);
  g.angulo = 0;
  g.escala = 1;
}

// The press is counted before the tool acts, so a quick second press resets the piece whatever the
// tool. A selected piece then offers the press to its group, and the tool acts on this piece alone
// only if the group declines.
void EditorItem::pressedOver(MouseButton b) {
  ItemTraits t = traits();
  if (b == MouseButton::Right) {
    if (t.rightPressRemoves) destroy();
    return;
  }
  countPress();
  clickPending = true;
  int tool = truncatedTo<int>(globalsOf(world()).modetool).value_or(-1);
  if (selected) {
    if (obj_seleccion* group = editor::selector(world()); group && group->groupPress(*this, tool)) return;
  }
  switch (tool) {
    case 0: carried = true; break;
    case 1: destroy(); break;
    case 2:
      // The copy gets its angle and scale in onCreate, not from this piece, and then follows the
      // cursor.
      if (t.copies) world().create(kind(), x + 32, y);
      break;
    case 3: if (t.rotates) rotating = true; break;
    case 4: if (t.scales) startScaling(); break;
    default: break;
  }
}

// Places by the grid cell under the cursor, not by where the piece is. For obj_piso_01_e with the
// cursor at y 212, the 25 grid gives 200 + 25 and the 50 grid 200 + 50; with any other grid value
// the piece stays where it was carried.
void EditorItem::snapToCursor() {
  ItemTraits t = traits();
  int grid = truncatedTo<int>(globalsOf(world()).grid).value_or(0);
  if (grid == 1) {
    x = editor::snapDown(world().mouseX(), 25);
    y = editor::snapDown(world().mouseY(), 25) + t.snapY1;
  } else if (grid == 2) {
    x = editor::snapDown(world().mouseX(), 50) + t.snapX2;
    y = editor::snapDown(world().mouseY(), 50) + t.snapY2;
  }
}

void EditorItem::releasedOver() {
  ItemTraits t = traits();
  if (!clickPending && !t.snapsOnEveryReleaseOver) return;
  clickPending = false;
  carried = false;
  scaling = false;
  snapToCursor();
  if (y > t.floor) destroy();
}

// The release over the piece comes first because it needs clickPending, which releasedAnywhere
// lowers. It may also destroy the piece, so alive is asked again.
void EditorItem::onGlobalMouseReleased(MouseButton b) {
  if (b != MouseButton::Left || !alive()) return;
  if (underCursor()) releasedOver();
  if (alive()) releasedAnywhere();
}

// Ends a gesture whose release fell off the picture, without snapping. Turning ends here too,
// since releasedOver leaves rotating up.
void EditorItem::releasedAnywhere() {
  ItemTraits t = traits();
  if (!t.releasedElsewhere) return;
  carried = rotating = scaling = clickPending = false;
  if (t.removedBelowOnAnyRelease && y > editor::kFloor) destroy();
}

// ---- Kinds --------------------------------------------------------------------------------

namespace {

ItemTraits centred() {
  ItemTraits t;
  t.carryX = t.carryY = -25;
  return t;
}

ItemTraits sizePortal() {
  ItemTraits t;
  t.carryX = 6;
  t.removedBelowOnAnyRelease = true;
  return t;
}

// Spinning pieces: start upright, and turning them leaves the editor's angle alone.
ItemTraits spinner() {
  ItemTraits t = centred();
  t.takesGlobalAngle = false;
  t.rotationSetsGlobal = false;
  t.rotationShowsIndicator = false;
  return t;
}

}  // namespace

ItemTraits obj_piso_01_e::traits() const {
  ItemTraits t;
  t.snapY1 = 25;
  t.snapY2 = 50;
  return t;
}
ItemTraits obj_PMINI_e::traits() const { return sizePortal(); }
ItemTraits obj_PNORMAL_e::traits() const { return sizePortal(); }
ItemTraits obj_PGRANDE_e::traits() const { return sizePortal(); }
ItemTraits obj_PDOBLES_e::traits() const { return {}; }
ItemTraits obj_PDESTRUYE_e::traits() const { return {}; }
ItemTraits obj_VX0_e::traits() const { return centred(); }
ItemTraits obj_VX1_e::traits() const { return centred(); }
ItemTraits obj_VX2_e::traits() const { return centred(); }
ItemTraits obj_VX3_e::traits() const { return centred(); }
ItemTraits obj_VX4_e::traits() const { return centred(); }
ItemTraits obj_D1_e::traits() const { return spinner(); }
ItemTraits obj_D2_e::traits() const { return centred(); }
ItemTraits obj_D3_e::traits() const { return centred(); }
// Its scale is its own: it takes none from the editor and sizing it leaves later pieces alone.
ItemTraits obj_D4_e::traits() const {
  ItemTraits t = centred();
  t.animates = false;
  t.takesGlobalScale = false;
  t.rotationShowsIndicator = false;
  t.scalingSetsGlobal = false;
  t.doublePress = false;
  t.removedBelowOnAnyRelease = true;
  return t;
}
// Stands well below the cursor: let go at y 499 on the 25 grid, it lands at 475 + 125 = 600. A
// limit of 500 would remove it at once, hence the floor of 700.
ItemTraits obj_ENE_05_e::traits() const {
  ItemTraits t;
  t.carryY = 108;
  t.snapY1 = 125;
  t.snapY2 = 100;
  t.floor = 700;
  return t;
}
ItemTraits obj_ENE_01_e::traits() const {
  ItemTraits t;
  t.snapY1 = 25;
  t.snapY2 = 50;
  return t;
}
ItemTraits obj_ENE_03_e::traits() const { return spinner(); }
// Can be moved but not turned, sized, copied or removed by a right press. With releasedElsewhere
// off, a release away from its picture leaves it carried; one over it snaps it to the cursor,
// click pending or not.
ItemTraits obj_starposs::traits() const {
  ItemTraits t = centred();
  t.snapY2 = 25;
  t.snapX2 = 25;
  t.takesGlobalAngle = t.takesGlobalScale = false;
  t.rotates = t.scales = false;
  t.doublePress = false;
  t.copies = false;
  t.rightPressRemoves = false;
  t.snapsOnEveryReleaseOver = true;
  t.releasedElsewhere = false;
  return t;
}
ItemTraits obj_FINAL_e::traits() const {
  ItemTraits t = centred();
  t.takesGlobalAngle = t.takesGlobalScale = false;
  t.rotationSetsGlobal = false;
  t.rotationShowsIndicator = false;
  t.scalingSetsGlobal = false;
  t.doublePress = false;
  t.snapsOnEveryReleaseOver = true;
  return t;
}

// Relies on the five kinds being numbered in a row: obj_VX2_e gives 2, and a number outside the
// range gives -1.
int editorSpeedIndex(const Instance& item) {
  int k = item.kind();
  if (k >= obj_VX0_e::kKindNumber && k <= obj_VX4_e::kKindNumber) return k - obj_VX0_e::kKindNumber;
  return -1;
}

// Level files name their pieces and the registry gives the numbers, so a piece kind without a line
// here would be skipped when a level is opened.
void editor::registerItemKinds(KindRegistry& k) {
  k.add<EditorItem>();
  k.add<obj_piso_01_e, EditorItem>();
  k.add<obj_PMINI_e, EditorItem>();
  k.add<obj_PNORMAL_e, EditorItem>();
  k.add<obj_PGRANDE_e, EditorItem>();
  k.add<obj_PDOBLES_e, EditorItem>();
  k.add<obj_PDESTRUYE_e, EditorItem>();
  k.add<obj_VX0_e, EditorItem>();
  k.add<obj_VX1_e, EditorItem>();
  k.add<obj_VX2_e, EditorItem>();
  k.add<obj_VX3_e, EditorItem>();
  k.add<obj_VX4_e, EditorItem>();
  k.add<obj_D1_e, EditorItem>();
  k.add<obj_D2_e, EditorItem>();
  k.add<obj_D3_e, EditorItem>();
  k.add<obj_D4_e, EditorItem>();
  k.add<obj_ENE_05_e, EditorItem>();
  k.add<obj_ENE_01_e, EditorItem>();
  k.add<obj_ENE_03_e, EditorItem>();
  k.add<obj_starposs, EditorItem>();
  k.add<obj_FINAL_e, EditorItem>();
}

}  // namespace voltea
