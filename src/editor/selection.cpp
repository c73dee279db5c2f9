/*
 * A left press on empty space clears the selection and, with no tool active, opens a box; the
 * release selects the pieces whose pictures lie wholly inside it. A later press on a selected
 * piece goes through groupPress, which removes the group at once or makes the pressed piece, or
 * its copy, the leader and the others followers. At each end step followLeader carries the
 * leader's move, turn or growth over to the followers, until the leader's own gesture flag drops.
 * A nonzero leader uid marks a group gesture under way.
 */
#include "editor/selection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/editor_core.h"
#include "editor/editor_items.h"
#include "editor/editor_kinds.h"
#include "editor/settings_panel.h"
#include "menus/menu_button.h"
#include "platform/engine/world.h"
#include "shell/globals.h"
#include "editor/tool_bar.h"

namespace voltea {

namespace {

std::vector<EditorItem*> selectedItems(World& w) {
  std::vector<EditorItem*> out;
  w.forEach<EditorItem>([&](EditorItem& i) {
    if (i.selected) out.push_back(&i);
  });
  return out;
}

EditorItem* itemByUid(World& w, double uid) {
  EditorItem* found = nullptr;
  w.forEach<EditorItem>([&](EditorItem& i) {
    if (!found && i.uid == uid) found = &i;
  });
  return found;
}

// The offset is taken at this moment, so the item must already stand in its place: at x 132 with
// the leader at 100, groupX is 32. Clearing carried and clickPending leaves the leader as the one
// piece that holds the gesture.
void follow(EditorItem& item, const EditorItem& leader) {
  item.following = true;
  item.carried = item.clickPending = false;
  item.groupX = item.x - leader.x;
  item.groupY = item.y - leader.y;
}

// Brings an angle into the range from 0 up to 360. fmod keeps the sign of its argument, so -90
// stays -90 and becomes 270 here; 450 becomes 90.
double normalised(double a) {
  a = std::fmod(a, 360);
  return a < 0 ? a + 360 : a;
}

}  // namespace

void obj_seleccion::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("boxOpen", boxOpen);
  v.field("boxX", boxX);
  v.field("boxY", boxY);
  v.field("leader", leader);
  v.field("tool", tool);
  v.field("lastAngle", lastAngle);
  v.field("lastScale", lastScale);
}

void obj_seleccion::onCreate() {
  if (!editor::stayOnlyInEditor(*this)) return;
  depth = -50;  // over the pieces
}

bool obj_seleccion::pressOnEmptySpace() const {
  World& w = world();
  if (w.input().pointerX < editor::kPaletteWidth) return false;  // the palette column
  double mx = w.mouseX(), my = w.mouseY();
  if (my < 0 || my > editor::kFloor) return false;
  if (editor::nameDialogOpen(w) || editor::previewRunning(w)) return false;
  bool taken = false;
  w.forEach<EditorItem>([&](EditorItem& i) { taken = taken || i.underCursor(); });
  return !taken && !editor::cursorOnControl(w);
}

void obj_seleccion::onGlobalMousePressed(MouseButton b) {
  if (b != MouseButton::Left || !pressOnEmptySpace()) return;
  World& w = world();
  w.forEach<EditorItem>([](EditorItem& i) { i.selected = false; });
  // The selection is cleared with any tool, but a box opens only when modetool is 0, the value
  // ToolButton::act leaves when it switches a tool off.
  if (globalsOf(w).modetool != 0) return;
  boxOpen = true;
  boxX = w.mouseX();
  boxY = w.mouseY();
}

void obj_seleccion::onGlobalMouseReleased(MouseButton b) {
  if (b != MouseButton::Left || !boxOpen) return;
  World& w = world();
  // The drag may run in any direction: from (300, 200) to (100, 50) the box is still left 100, top
  // 50, right 300, bottom 200.
  Rect box{std::min(boxX, w.mouseX()), std::min(boxY, w.mouseY()), std::max(boxX, w.mouseX()),
           std::max(boxY, w.mouseY())};
  w.forEach<EditorItem>([&](EditorItem& i) {
    Rect p = editor::pictureBox(w, i);
    i.selected = p.left >= box.left && p.right <= box.right && p.top >= box.top && p.bottom <= box.bottom;
  });
  closeBox();
}

void obj_seleccion::closeBox() { boxOpen = false; }

bool obj_seleccion::groupPress(EditorItem& pressed, int how) {
  World& w = world();
  if (leader != 0) {
    // A second framed piece under the same press: the group has it already.
    pressed.clickPending = false;
    return true;
  }
  // With fewer than two pieces selected the press is refused, and the caller treats it as one on a
  // single piece.
  std::vector<EditorItem*> group = selectedItems(w);
  if (group.size() < 2) return false;
  tool = how;
  switch (how) {
    case 1:
      for (EditorItem* i : group) i->destroy();
      return true;
    case 2: {
      // The copies become the selection and follow the copy of the pressed piece.
      EditorItem* lead = nullptr;
      std::vector<EditorItem*> copies;
      for (EditorItem* i : group) {
        if (!i->traits().copies) continue;
        auto* c = dynamic_cast<EditorItem*>(w.create(i->kind(), i->x + 32, i->y));
        if (!c) continue;
        c->angle = i->angle;
        c->xscale = i->xscale;
        c->yscale = i->yscale;
        c->selected = true;
        i->selected = false;
        if (i == &pressed) lead = c;
        copies.push_back(c);
      }
      // The pressed piece could not be copied, so nothing leads: the copies stay where they were
      // made, 32 to the right of their originals.
      if (!lead) {
        for (EditorItem* c : copies) c->carried = c->clickPending = false;
        return true;
      }
      for (EditorItem* c : copies)
        if (c != lead) follow(*c, *lead);
      leader = lead->uid;
      // Copying is done; from here the gesture is a move, and followLeader watches the lead's
      // carried flag.
      tool = 0;
      return true;
    }
    case 3:
      if (!pressed.traits().rotates) return true;
      pressed.rotating = true;
      // The starting angle is the baseline, so the first followLeader turns the group only by what
      // changed since the press.
      lastAngle = pressed.angle;
      break;
    case 4:
      if (!pressed.traits().scales) return true;
      pressed.startScaling();
      lastScale = pressed.xscale;
      break;
    default:
      pressed.carried = true;
      break;
  }
  for (EditorItem* i : group)
    if (i != &pressed) follow(*i, pressed);
  leader = pressed.uid;
  return true;
}

void obj_seleccion::onEndStep() {
  if (leader != 0) followLeader();
}

void obj_seleccion::followLeader() {
  World& w = world();
  // The leader is looked up by uid each step because it may have been destroyed meanwhile; the
  // followers are then released where they stand.
  EditorItem* lead = itemByUid(w, leader);
  bool going = lead && (tool == 3 ? lead->rotating : tool == 4 ? lead->scaling : lead->carried);
  std::vector<EditorItem*> followers;
  w.forEach<EditorItem>([&](EditorItem& i) {
    if (i.following) followers.push_back(&i);
  });
  if (lead) {
    // The turn is the change since the last step, wrapped: from 350 to 10 degrees gives 20, not
    // -340.
    double turn = tool == 3 ? normalised(lead->angle - lastAngle) : 0;
    double grow = tool == 4 && lastScale > 0 ? lead->xscale / lastScale : 1;
    double a = turn * kPi / 180, c = std::cos(a), s = std::sin(a);
    for (EditorItem* f : followers) {
      if (turn != 0) {
        // Counterclockwise on the screen, where y grows downward.
        double gx = f->groupX * c + f->groupY * s, gy = -f->groupX * s + f->groupY * c;
        f->groupX = gx;
        f->groupY = gy;
        if (f->traits().rotates) f->angle = normalised(f->angle + turn);
      }
      if (grow != 1) {
        f->groupX *= grow;
        f->groupY *= grow;
        // A follower at 2.5 with a growth of 1.5 would reach 3.75 and is held at 3.
        if (f->traits().scales) f->xscale = f->yscale = std::clamp(f->xscale * grow, 0.25, 3.0);
      }
      f->x = lead->x + f->groupX;
      f->y = lead->y + f->groupY;
    }
    lastAngle = lead->angle;
    lastScale = lead->xscale;
  }
  // This check comes after the followers are placed, so they also get the leader's last change
  // before they are released.
  if (going) return;
  // The gesture is over: pieces of the group let go under the band go, as a single one would.
  for (EditorItem* f : followers) {
    f->following = false;
    if (f->y > f->traits().floor) f->destroy();
  }
  leader = 0;
}

void obj_seleccion::onDraw(Renderer& r) {
  if (!boxOpen) return;
  World& w = world();
  double x1 = std::min(boxX, w.mouseX()), x2 = std::max(boxX, w.mouseX());
  double y1 = std::min(boxY, w.mouseY()), y2 = std::max(boxY, w.mouseY());
  r.drawRect(x1, y1, x2, y2, Color{0, 230, 255}, 0.15, false);
  r.drawRect(x1, y1, x2, y2, Color{0, 230, 255}, 0.9, true);
}

// Also true during a group gesture, when no box is drawn.
bool editor::selectionBoxOpen(World& w) {
  obj_seleccion* s = selector(w);
  return s && (s->boxOpen || s->groupUnderWay());
}

obj_seleccion* editor::selector(World& w) { return w.first<obj_seleccion>(); }

void editor::registerSelectionKinds(KindRegistry& k) { k.add<obj_seleccion>(); }

}  // namespace voltea
