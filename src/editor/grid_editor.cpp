/*
 * Runs a level editor in which the world's own instances are the level, with no second model
 * beside them. Mouse and keys create or destroy pieces, and the changes gather in an open stroke
 * that becomes one undo entry once both buttons are up. The chosen piece and the room to return to
 * pass between the editor room and the piece menu through the globals. Saving writes the live
 * objects as text, which obj_control_grid_level reads back.
 */
#include "editor/grid_editor.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <vector>

#include "editor/editor_kinds.h"
#include "platform/engine/world.h"
#include "play/kind_sprite.h"
#include "play/pieces.h"
#include "shell/globals.h"
#include "storage/level_names.h"
#include "storage/library.h"

namespace voltea {

namespace {

constexpr const char* kExtrasRoom = "MENU_EXTRAS";

bool inGridRooms(const Instance& i) {
  const std::string& room = i.world().roomName();
  return room == kGridRoom || room == kGridMenuRoom;
}

void goTo(World& w, const char* room) {
  int r = w.rooms().find(room);
  if (w.rooms().valid(r)) w.gotoRoom(r);
}

// Whole values are written without a decimal point; others start with six decimals and lose the
// trailing zeros, so 12.500000 becomes 12.5. The 1e15 bound keeps the cast within a long long.
std::string number(double v) {
  if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// ---- Controller ---------------------------------------------------------------------------

void obj_control_e::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("shift", shift);
  v.field("started", started);
}

void obj_control_e::onRoomStart() {
  World& w = world();
  if (Files* files = w.services().files) ensureLibrary(*files);
  shift = false;
  // Back from the piece menu the room is the one that was kept: its choice and history stay.
  if (started) return;
  started = true;
  // The floor piece until another is chosen in the piece menu.
  globalsOf(w).itemactual = kFloorEntry;
  stroke_.clear();
  undo_.clear();
  redo_.clear();
  // Pieces hold still here: the menus' speed would scroll them away.
  globalsOf(w).velocidad = -1;
}

// The name comes from the position in VOLTEA_GRID_ENTRIES while an entry's number() comes from its
// digits, so that list must run from 1 upward without gaps or swaps. The null past its end stops
// the loops that count entries up from 1.
const char* editor::gridEntryObject(int number) {
  static constexpr const char* kObjects[] = {
#define VOLTEA_GRID_OBJECT(N, PLAY) #PLAY,
      VOLTEA_GRID_ENTRIES(VOLTEA_GRID_OBJECT)
#undef VOLTEA_GRID_OBJECT
  };
  if (number < 1 || number > static_cast<int>(std::size(kObjects))) return nullptr;
  return kObjects[number - 1];
}

bool editor::isGridPiece(const Instance& inst) {
  const std::string& name = inst.kindInfo().name;
  for (int n = 1; gridEntryObject(n); ++n)
    if (name == gridEntryObject(n)) return true;
  return false;
}

namespace {

// The comparisons are strict, so boxes that only share an edge do not overlap: a piece ending at x
// 32 leaves room for one starting there.
bool overlapping(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Rounds to the nearest multiple of 16: 39 / 16 is 2.44 and gives 32, 40 / 16 is 2.5 and gives 48.
// The piece is created before the check because its box is read from the instance; a refused one
// is destroyed without entering the stroke.
void obj_control_e::placePiece(double px, double py) {
  World& w = world();
  const char* object = editor::gridEntryObject(static_cast<int>(globalsOf(w).itemactual));
  const KindInfo* kind = w.kinds().byName(object ? object : "PISO_01");
  if (!kind) return;
  double gx = std::round(px / kCell) * kCell, gy = std::round(py / kCell) * kCell;
  Instance* piece = w.create(kind->number, gx, gy);
  if (!piece) return;
  // A piece larger than a cell would cover its neighbours: it goes only where it is free.
  Rect box = w.bbox(*piece);
  bool taken = false;
  for (const auto& p : w.instances())
    if (p.get() != piece && p->alive() && editor::isGridPiece(*p) && overlapping(w.bbox(*p), box)) taken = true;
  if (taken) {
    piece->destroy();
    return;
  }
  stroke_.push_back({true, kind->number, gx, gy});
}

// Takes every piece whose box holds the point, not just one. Kind and place are recorded before
// the destroy, since undo rebuilds a piece from these alone.
void obj_control_e::removePiecesAt(double px, double py) {
  World& w = world();
  std::vector<Instance*> hit;
  for (const auto& p : w.instances())
    if (p->alive() && editor::isGridPiece(*p) && w.bbox(*p).contains(px, py)) hit.push_back(p.get());
  for (Instance* p : hit) {
    stroke_.push_back({false, p->kind(), p->x, p->y});
    p->destroy();
  }
}

void obj_control_e::onStep() {
  World& w = world();
  const InputState& in = w.input();
  shift = in.key(Key::Shift).held;
  double mx = w.mouseX(), my = w.mouseY();
  const ButtonState& left = in.button(MouseButton::Left);
  const ButtonState& right = in.button(MouseButton::Right);
  if (in.key(Key::Ctrl).held) return;  // Ctrl with a key is a command, not painting
  // Without Shift only the step of the press acts. With Shift each step of the hold does, and the
  // overlap test in placePiece refuses a spot already filled, so holding still does not stack
  // pieces.
  if (shift ? left.held : left.pressed) placePiece(mx, my);
  if (shift ? right.held : right.pressed) removePiecesAt(mx, my);
  if (in.key(Key::Space).held) {
    if (obj_cam* cam = w.first<obj_cam>()) {
      cam->x = mx;
      cam->y = my;
    }
  }
}

void obj_control_e::onEndStep() {
  // A stroke ends when no button paints any more.
  const InputState& in = world().input();
  if (stroke_.empty() || in.button(MouseButton::Left).held || in.button(MouseButton::Right).held) return;
  undo_.push_back(std::move(stroke_));
  stroke_.clear();
  // The undone strokes belong to a state of the room that this new stroke has left.
  redo_.clear();
}

// Going forward, an added change creates and a removed one destroys; going back the two swap and
// the order is reversed. A piece placed and then removed in one stroke is thus recreated and then
// destroyed; in the first order undo would find nothing to destroy and leave a piece behind.
void obj_control_e::applyStroke(const Stroke& stroke, bool forward) {
  World& w = world();
  auto apply = [&](const Change& c) {
    bool add = c.added == forward;
    if (add) {
      w.create(c.kind, c.x, c.y);
      return;
    }
    for (const auto& p : w.instances()) {
      if (p->alive() && p->kind() == c.kind && p->x == c.x && p->y == c.y) {
        p->destroy();
        break;
      }
    }
  };
  if (forward)
    for (const Change& c : stroke) apply(c);
  else
    for (auto it = stroke.rbegin(); it != stroke.rend(); ++it) apply(*it);
}

// The stroke is applied before it moves to the other stack, because the move empties the entry
// left here. redo() mirrors this.
bool obj_control_e::undo() {
  if (undo_.empty()) return false;
  applyStroke(undo_.back(), false);
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  return true;
}

bool obj_control_e::redo() {
  if (redo_.empty()) return false;
  applyStroke(redo_.back(), true);
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  return true;
}

void obj_control_e::onKeyPressed(Key key) {
  const InputState& in = world().input();
  if (in.key(Key::Ctrl).held) {
    // Shift is tested first, or Ctrl+Shift+Z would undo. The return below keeps Ctrl+P and Ctrl+E
    // from saving or opening the menu.
    if (key == Key::Z && in.key(Key::Shift).held) redo();
    else if (key == Key::Z) undo();
    else if (key == Key::Y) redo();
    return;
  }
  if (key == Key::P) saveAndLeave();
  if (key == Key::E) openPieceMenu();
}

void obj_control_e::onKeyReleased(Key key) {
  // On the release: a press would leave the key's release to the menu, which goes back on it.
  if (key == Key::Escape) askAndLeave();
}

// The body is built first because the count precedes it. Live objects of every kind are written,
// this controller included, and the reader filters them; two objects give a count line and six
// more.
std::string obj_control_e::savedForm(World& w) {
  std::string body;
  size_t count = 0;
  for (const auto& p : w.instances()) {
    if (!p->alive()) continue;
    ++count;
    body += number(p->x) + "\n" + number(p->y) + "\n" + std::to_string(p->kind()) + "\n";
  }
  return std::to_string(count) + "\n" + body;
}

// The pieces are discarded and the room left only after the save succeeds; a refused name or a
// failed write returns with the room and its history untouched.
void obj_control_e::saveAndLeave() {
  World& w = world();
  Files* files = w.services().files;
  Dialogs* dialogs = w.services().dialogs;
  if (!files || !dialogs) return;
  std::optional<std::string> name = dialogs->prompt(kGridNamePrompt, "", false);
  if (!name) return;  // cancelled: the player goes on editing
  if (LevelNameProblem problem = checkLevelName(*name); problem != LevelNameProblem::None) {
    dialogs->message(std::string(levelNameMessage(problem)));
    return;
  }
  if (!saveGridLevelToLibrary(*files, *name, savedForm(w))) {
    dialogs->message("No se pudo guardar el nivel");
    return;
  }
  discardPieces();
  goTo(w, kExtrasRoom);
}

// A yes leaves the pieces and their history in the room for the next visit; a no, or the absence
// of dialogs, discards them.
void obj_control_e::askAndLeave() {
  World& w = world();
  bool keep = w.services().dialogs && w.services().dialogs->question(kGridLeaveQuestion);
  if (!keep) discardPieces();
  if (w.services().window) w.services().window->setFullscreen(true);
  globalsOf(w).full = 1;
  goTo(w, kExtrasRoom);
}

void obj_control_e::openPieceMenu() {
  World& w = world();
  // obj_editor_menu_atras::act reads this to come back, so it is set before leaving the room.
  globalsOf(w).roomactual = w.room();
  goTo(w, kGridMenuRoom);
}

void obj_control_e::discardPieces() {
  // The room is kept in memory between visits; a discarded one comes back without pieces.
  World& w = world();
  for (const auto& p : w.instances())
    if (p->alive() && editor::isGridPiece(*p)) p->destroy();
  // onRoomStart clears these on its first run alone, so they are emptied here too: an old stroke
  // could otherwise bring back discarded pieces.
  stroke_.clear();
  undo_.clear();
  redo_.clear();
}

// ---- Camera, grid lines and position bar --------------------------------------------------

void obj_cam::onCreate() { onEndStep(); }

void obj_cam::onEndStep() {
  World& w = world();
  w.setViewsEnabled(true);
  ViewState& v = w.views()[0];
  v.visible = true;
  v.w = v.portW = kScreenWidth;
  v.h = v.portH = kScreenHeight;
  v.portX = v.portY = 0;
  // Centres the view on the camera without passing the room's edges. In a room smaller than the
  // view the upper bound would be negative, and std::clamp needs it no lower than the lower bound.
  v.x = std::clamp(x - v.w / 2, 0.0, std::max(0.0, w.roomWidth() - v.w));
  v.y = std::clamp(y - v.h / 2, 0.0, std::max(0.0, w.roomHeight() - v.h));
}

void obj_drawer_grid::onCreate() { depth = 100; }

void obj_drawer_grid::onDraw(Renderer& r) {
  // Only the lines inside the view are drawn: the others would not show.
  const ViewState& v = world().views()[0];
  const Color black{0, 0, 0};
  // Lines stand 32 apart, two placement cells, so a piece can also snap midway between two of
  // them.
  for (int i = 0; i < 24; ++i) {
    double ly = 32.0 * i;
    if (ly >= v.y - 1 && ly <= v.y + v.h + 1)
      r.drawLine(std::max(0.0, v.x), ly, std::min(20000.0, v.x + v.w), ly, 1, black, 1);
  }
  for (int i = 0; i < 650; ++i) {
    double lx = 32.0 * i;
    if (lx >= v.x - 1 && lx <= v.x + v.w + 1) r.drawLine(lx, 0, lx, 500, 1, black, 1);
  }
}

void obj_barra_nivel_e::onCreate() {
  sprite = world().sprites().find("spr_barra_nivel_e");
  depth = -100;
}

// The share of the room left of the view, scaled to the bar's 266 pixels: a view at 1000 in a room
// 4000 wide gives 66.5. The max avoids dividing by a zero width. obj_cam stops the view at the
// room's right edge, so the bar stays short of full.
double obj_barra_nivel_e::filledWidth() const {
  const ViewState& v = world().views()[0];
  return 266.0 * (v.x / std::max(1, world().roomWidth()));
}

void obj_barra_nivel_e::onDraw(Renderer& r) {
  const ViewState& v = world().views()[0];
  double left = v.x + 16, top = v.y + 16;
  r.drawRoundRect(left - 3, top - 3, left + 269, top + 35, 8, Color{10, 10, 26}, 0.8, false);
  double w = filledWidth();
  if (sprite >= 0 && w > 0) r.drawSprite(sprite, 0, left, top, w / 266.0, 1, 0, Color{255, 255, 255}, 1);
  TextStyle hint;
  hint.size = 14;
  hint.outlineWidth = 2;
  // Two rows beside the bar: each fits the view.
  r.drawText(left + 284, top - 2, "Clic: poner   Mayús: pintar   Clic derecho: quitar", hint);
  r.drawText(left + 284, top + 16, "Espacio: mover   E: piezas   P: guardar   Esc: salir", hint);
  r.drawText(left, top + 40, "Ctrl+Z: deshacer   Ctrl+Y: rehacer", hint);
}

// ---- Piece menu ---------------------------------------------------------------------------

ButtonFeel obj_editor_menu_atras::feel() const {
  return ButtonFeel{ButtonFeel::Growth::FromPress, 1.1, ButtonFeel::Shrink::OnReleaseAnywhere,
                    ButtonFeel::Trigger::Press};
}

void obj_editor_menu_atras::act() {
  World& w = world();
  int room = globalsOf(w).roomactual;
  if (!w.rooms().valid(room)) room = w.rooms().find(kGridRoom);
  if (w.rooms().valid(room)) w.gotoRoom(room);
}

void obj_editor_menu_atras::onKeyPressed(Key key) {
  if (key == Key::E) act();
}

void GridMenuEntry::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("selected", selected);
}

void GridMenuEntry::onCreate() {
  sprite = world().sprites().find("spr_grid_entry");
  imageSpeed = 0;
  selected = number() == globalsOf(world()).itemactual;
}

void GridMenuEntry::onStep() {
  if (inGridRooms(*this)) return;
  // Outside the grid editor an entry is the piece it stands for.
  // The change runs the piece's creation itself: a change that also runs the removal of the
  // entry leaves the world's sweep a freed entry.
  const KindInfo* play = world().kinds().byName(playObject());
  if (!play) return;
  if (Instance* piece = world().changeKind(this, play->number, false)) {
    piece->sprite = -1;
    piece->onCreate();
  }
}

void GridMenuEntry::onMousePressed(MouseButton b) {
  if (b != MouseButton::Left) return;
  // Clearing every entry before setting this one keeps a single entry highlighted.
  for (const auto& p : world().instances())
    if (auto* e = dynamic_cast<GridMenuEntry*>(p.get())) e->selected = false;
  selected = true;
  // The grid editor places this piece from now on.
  globalsOf(world()).itemactual = number();
}

void GridMenuEntry::onDraw(Renderer& r) {
  drawSelf(r);
  if (selected) r.drawRoundRect(x - 34, y - 34, x + 34, y + 34, 10, Color{140, 255, 60}, 1, true);
  World& w = world();
  // Kept once found; a missing sprite is looked up again at each draw. The two pieces below have
  // pictures named differently, so their lookup replaces this one.
  if (picture_ < 0) picture_ = w.sprites().find("spr_" + std::string(playObject()));
  if (std::string(playObject()) == "PISO_01") picture_ = w.sprites().find("SP1_01");
  if (std::string(playObject()) == "P_FLYNG") picture_ = w.sprites().find("S_PLAYER_05_1");
  if (picture_ >= 0) {
    const SpriteDef& s = w.sprites().at(picture_);
    // The tighter side sets the scale, so the picture fits a 44-pixel square undistorted: 88 by 44
    // gives 0.5, drawn 44 by 22 and lowered by 11 to centre it. Adding the scaled origin makes up
    // for the sprite being placed by its origin.
    double k = std::min(44.0 / s.width, 44.0 / s.height);
    // The picture sits high so that the number fits under it inside the tile.
    r.drawSprite(picture_, 0, x - 22 + s.originX * k + (44 - s.width * k) / 2,
                 y - 27 + s.originY * k + (44 - s.height * k) / 2, k, k, 0, Color{255, 255, 255}, 1);
  }
  TextStyle label;
  label.size = 12;
  label.align = TextAlign::Center;
  r.drawText(x, y + 16, std::to_string(number()), label);
}

// The entries macro only declares the classes, so a new entry also needs its own call here to be
// registered.
void editor::registerGridEditorKinds(KindRegistry& k) {
  k.add<obj_control_e>();
  k.add<obj_cam>();
  k.add<obj_drawer_grid>();
  k.add<obj_barra_nivel_e>();
  k.add<obj_editor_menu_atras, MenuButton>();
  k.add<obj_item001>(); k.add<obj_item002>(); k.add<obj_item003>(); k.add<obj_item004>();
  k.add<obj_item005>(); k.add<obj_item006>(); k.add<obj_item007>(); k.add<obj_item008>();
  k.add<obj_item009>(); k.add<obj_item010>(); k.add<obj_item011>(); k.add<obj_item012>();
  k.add<obj_item013>(); k.add<obj_item014>(); k.add<obj_item015>(); k.add<obj_item016>();
  k.add<obj_item017>(); k.add<obj_item018>(); k.add<obj_item019>(); k.add<obj_item020>();
  k.add<obj_item021>(); k.add<obj_item022>(); k.add<obj_item023>(); k.add<obj_item024>();
  k.add<obj_item025>(); k.add<obj_item026>(); k.add<obj_item027>(); k.add<obj_item028>();
}

}  // namespace voltea
