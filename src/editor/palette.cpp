/*
 * Runs the scrolling column from which new pieces are taken. The scroller's y is the middle of the
 * palette view, and the arrows and the backdrop are placed from it. The entries stay where they
 * were created and hide themselves when they come too near an arrow. Input goes the other way: the
 * scroller asks the arrows whether they are held, and an entry asks them how far the cursor is
 * before it creates a piece.
 */
#include "editor/palette.h"

#include <string>
#include <vector>

#include "editor/editor_core.h"
#include "editor/editor_kinds.h"
#include "platform/engine/world.h"
#include "play/kind_sprite.h"

namespace voltea {

namespace {
constexpr double kColumnCentre = editor::kPaletteWidth / 2;
constexpr double kPictureBox = 56;  // the piece's picture fits in this square
constexpr Color kColumnColor{14, 12, 34};
// Labels fit the slot right of the picture: at this size, this many letters a line.
constexpr int kLabelSize = 13;
constexpr size_t kLabelChars = 9;
}  // namespace

// ---- Scroll -------------------------------------------------------------------------------

void obj_scroll::onCreate() {
  if (!editor::stayOnlyInEditor(*this)) return;
  // Drawn first: the column's backdrop under every entry.
  depth = 1000;
}

void obj_scroll::onStep() {
  World& w = world();
  const InputState& in = w.input();
  auto* up = w.first<obj_uobjetos>();
  auto* down = w.first<obj_dobjetos>();
  // The arrow button and the key share one test, so using both at once still moves a single step
  // per frame.
  if (((up && up->held()) || in.key(Key::Up).held) && y > ystart) y -= kStep;
  if (((down && down->held()) || in.key(Key::Down).held) && y <= w.roomHeight() - 500) y += kStep;
}

void obj_scroll::onDraw(Renderer& r) {
  double top = y - editor::kViewHeight / 2;
  r.drawRect(0, top, editor::kPaletteWidth, top + editor::kViewHeight, kColumnColor, 1, false);
  r.drawLine(editor::kPaletteWidth - 1, top, editor::kPaletteWidth - 1, top + editor::kViewHeight, 2,
             Color{0, 230, 255}, 0.6);
}

// ---- Arrows -------------------------------------------------------------------------------

void PaletteArrow::onCreate() {
  if (!editor::stayOnlyInEditor(*this)) return;
  sprite = kindSprite(*this);
  depth = -10;
  // Placed at once, so the arrow does not wait at its creation point for the first end step.
  onEndStep();
}

void PaletteArrow::onEndStep() {
  obj_scroll* s = world().first<obj_scroll>();
  // Without a scroller the view is taken to stand at its resting place, kPaletteTop.
  double top = (s ? s->y : editor::kPaletteTop + editor::kViewHeight / 2) - editor::kViewHeight / 2;
  x = kColumnCentre;
  y = top + viewY();
}

double PaletteArrow::cursorDistance() const { return editor::cursorDistance(world(), *this); }

bool PaletteArrow::held() const {
  return world().input().button(MouseButton::Left).held && cursorDistance() == 0;
}

// ---- Entries ------------------------------------------------------------------------------

void PaletteEntry::onCreate() {
  if (!editor::stayOnlyInEditor(*this)) return;
  sprite = world().sprites().find("spr_editor_slot");
  imageSpeed = 0;
  onEndStep();
}

void PaletteEntry::onEndStep() {
  World& w = world();
  auto* up = w.first<obj_uobjetos>();
  auto* down = w.first<obj_dobjetos>();
  // With the view's top at 0 the arrows stand at 48 and 452, so entries show only between 80 and
  // 420. If either arrow is missing, visibility stays as it was.
  if (up && down) visible = y > up->y + 32 && y < down->y - 32;
}

// Keeps a press on an arrow, or within one pixel of it, from also creating the piece of an entry
// beneath.
bool PaletteEntry::mayCreate() const {
  World& w = world();
  auto* up = w.first<obj_uobjetos>();
  auto* down = w.first<obj_dobjetos>();
  return (!up || up->cursorDistance() > 1) && (!down || down->cursorDistance() > 1);
}

bool L_Strartpos::mayCreate() const { return world().count<obj_starposs>() == 0; }

void PaletteEntry::onMousePressed(MouseButton b) {
  // A hidden entry (scrolled out under an arrow) is not there for the cursor.
  if (b != MouseButton::Left || !visible || !mayCreate()) return;
  // The kind number lets this one handler create every sort of piece.
  world().create(creates(), world().mouseX() - 25, world().mouseY() - 25);
}

void PaletteEntry::onDraw(Renderer& r) {
  drawSelf(r);
  World& w = world();
  // Looked up on the first draw and kept; while none is found the search is repeated at each draw.
  // The kind from creates() must be registered, as the result is used without a test.
  if (picture_ < 0) picture_ = itemPicture(w, w.kinds().byNumber(creates())->name);
  if (picture_ < 0) return;
  const SpriteDef& s = w.sprites().at(picture_);
  // The smaller ratio keeps the proportions: a 112 by 56 picture gets 0.5 and is drawn 56 by 28,
  // while a 28 by 28 one is doubled.
  double k = std::min(kPictureBox / s.width, kPictureBox / s.height);
  double left = x - 52, top = y - s.height * k / 2;
  // A sprite is drawn by its origin, so the scaled origin is added to the corner; the last term
  // centres a narrow picture in the box.
  r.drawSprite(picture_, 0, left + s.originX * k + (kPictureBox - s.width * k) / 2, top + s.originY * k, k, k, 0,
               Color{255, 255, 255}, 1);
  TextStyle label;
  label.size = kLabelSize;
  label.outlineWidth = 1;
  label.align = TextAlign::Left;
  std::vector<std::string> lines = editor::wrapLabel(this->label(), kLabelChars);
  // Centres the block of lines on the entry: two lines start at y - 15.
  double first = y - kLabelSize * lines.size() / 2.0 - 2;
  for (size_t i = 0; i < lines.size(); ++i) r.drawText(x + 8, first + kLabelSize * i, lines[i], label);
}

// Collects letters into a word and moves it to the current line at each space. With 9 per line,
// "Quitar doble" would need 12 and becomes two lines. Runs of spaces count as one, sizes are in
// bytes, and an empty text gives no lines.
std::vector<std::string> editor::wrapLabel(const std::string& text, size_t perLine) {
  std::vector<std::string> lines;
  std::string line, word;
  auto flushWord = [&] {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > perLine) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ')
      flushWord();
    else
      word += c;
  }
  // The last word has no space after it to flush it.
  flushWord();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void editor::registerPaletteKinds(KindRegistry& k) {
  k.add<obj_scroll>();
  k.add<obj_uobjetos>();
  k.add<obj_dobjetos>();
  k.add<PaletteEntry>();
  k.add<L_PISO_01, PaletteEntry>();
  k.add<L_PMINI, PaletteEntry>();
  k.add<L_PNORMAL, PaletteEntry>();
  k.add<L_PGRANDE, PaletteEntry>();
  k.add<L_PDOBLES, PaletteEntry>();
  k.add<L_PDESTRUYE, PaletteEntry>();
  k.add<L_VX0, PaletteEntry>();
  k.add<L_VX1, PaletteEntry>();
  k.add<L_VX2, PaletteEntry>();
  k.add<L_VX3, PaletteEntry>();
  k.add<L_VX4, PaletteEntry>();
  k.add<L_D1, PaletteEntry>();
  k.add<L_D2, PaletteEntry>();
  k.add<L_D3, PaletteEntry>();
  k.add<L_D4, PaletteEntry>();
  k.add<L_ENE_05, PaletteEntry>();
  k.add<L_ENE_01, PaletteEntry>();
  k.add<L_ENE_03, PaletteEntry>();
  k.add<L_Strartpos, PaletteEntry>();
  k.add<L_FINAL, PaletteEntry>();
}

}  // namespace voltea
