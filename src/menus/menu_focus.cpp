#include "menus/menu_focus.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "menus/menu_button.h"
#include "menus/settings.h"
#include "online/text_field.h"
#include "platform/engine/world.h"

namespace voltea {

namespace {

// The editors keep the arrows and Space for the camera and their panels: there only Tab and
// the controller move the focus.
bool keepsArrows(std::string_view room) {
  return room == "room_builder" || room == "roo_editor" || room == "roo_editor_menu";
}

TextField* selectedField(World& world) {
  TextField* found = nullptr;
  world.forEach<TextField>([&](TextField& f) {
    if (f.selected() && !found) found = &f;
  });
  return found;
}

Vec2 centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

constexpr double kRowTolerance = 12;  // centres this close in height share a row
constexpr Color kRingColour{255, 226, 90};
constexpr Color kHeldRingColour{90, 220, 255};  // a slider that the arrows change

}  // namespace

std::optional<Rect> MenuFocus::screenBox(World& world, const Instance& button) {
  Rect room;
  if (button.isA<TextField>()) {
    room = Rect{button.x - TextField::kWidth / 2, button.y - TextField::kHeight / 2,
                button.x + TextField::kWidth / 2, button.y + TextField::kHeight / 2};
  } else if (button.isA<VolumeSlider>()) {
    room = Rect{button.x - VolumeSlider::kHalfWidth, button.y - VolumeSlider::kHalfHeight,
                button.x + VolumeSlider::kHalfWidth, button.y + VolumeSlider::kHalfHeight};
  } else {
    if (button.sprite < 0) return std::nullopt;
    room = world.bbox(button);
  }
  if (!world.viewsEnabled()) return room;
  Vec2 c = centre(room);
  for (const ViewState& v : world.views()) {
    if (!v.visible || c.x < v.x || c.x > v.x + v.w || c.y < v.y || c.y > v.y + v.h) continue;
    Vec2 a = v.roomToScreen(room.left, room.top), b = v.roomToScreen(room.right, room.bottom);
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  return std::nullopt;  // in no view: not on the screen
}

Vec2 MenuFocus::clickPoint(World& world, const Instance& button) {
  std::optional<Rect> box = screenBox(world, button);
  return box ? centre(*box) : Vec2{button.x, button.y};
}

std::vector<Instance*> MenuFocus::buttons(World& world) {
  struct Entry {
    Instance* inst;
    Vec2 c;
  };
  std::vector<Entry> found;
  const Rect screen{0, 0, double(kScreenWidth), double(kScreenHeight)};
  for (const auto& p : world.instances()) {
    Instance& i = *p;
    if (!i.alive() || !i.visible || i.alpha < 0.05) continue;
    bool clicks = (i.kindInfo().reactions & (kReactMousePressed | kReactMouseReleased)) != 0;
    if (!clicks && !i.isA<TextField>() && !i.isA<VolumeSlider>()) continue;
    if (i.isA<MenuButton>() && !static_cast<MenuButton&>(i).enabled()) continue;
    std::optional<Rect> box = screenBox(world, i);
    if (!box || box->right - box->left < 2 || box->bottom - box->top < 2 || !box->overlaps(screen)) continue;
    found.push_back({&i, centre(*box)});
  }
  // Rows by height, each row left to right; creation order breaks ties.
  std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.c.y < b.c.y; });
  size_t rowStart = 0;
  for (size_t k = 1; k <= found.size(); ++k) {
    if (k < found.size() && found[k].c.y - found[rowStart].c.y < kRowTolerance) continue;
    std::stable_sort(found.begin() + long(rowStart), found.begin() + long(k),
                     [](const Entry& a, const Entry& b) { return a.c.x < b.c.x; });
    rowStart = k;
  }
  std::vector<Instance*> out;
  out.reserve(found.size());
  for (const Entry& e : found) out.push_back(e.inst);
  return out;
}

Instance* MenuFocus::target(World& world) const {
  if (!shown_) return nullptr;
  Instance* t = world.find(target_);
  return t && t->alive() ? t : nullptr;
}

void MenuFocus::reset() {
  shown_ = false;
  adjusting_ = false;
  target_ = 0;
  releasePending_ = false;
}

void MenuFocus::move(World& world, FocusMove how) {
  std::vector<Instance*> list = buttons(world);
  if (list.empty()) {
    shown_ = false;
    return;
  }
  Instance* current = world.find(target_);
  auto at = std::find(list.begin(), list.end(), current);
  if (!shown_ || at == list.end()) {
    // The first move only shows the focus, on the first button (the last one going back).
    bool back = how == FocusMove::Previous || how == FocusMove::Up || how == FocusMove::Left;
    shown_ = true;
    target_ = (back ? list.back() : list.front())->id();
    return;
  }
  size_t n = list.size(), i = size_t(at - list.begin());
  Instance* next = nullptr;
  if (how == FocusMove::Up || how == FocusMove::Down) {
    // The nearest button above or below, sideways distance counting double.
    Vec2 from = clickPoint(world, *current);
    double best = 0;
    for (Instance* b : list) {
      Vec2 c = clickPoint(world, *b);
      double dy = how == FocusMove::Up ? from.y - c.y : c.y - from.y;
      if (dy < kRowTolerance) continue;
      double score = dy + 2 * std::abs(c.x - from.x);
      if (!next || score < best) next = b, best = score;
    }
  }
  if (!next) {
    bool back = how == FocusMove::Previous || how == FocusMove::Left || how == FocusMove::Up;
    next = list[back ? (i + n - 1) % n : (i + 1) % n];
  }
  target_ = next->id();
}

void MenuFocus::choose(World& world, InputState& input, Instance& button) {
  if (button.isA<VolumeSlider>()) {
    adjusting_ = !adjusting_;
    return;
  }
  clickAt_ = clickPoint(world, button);
  input.pointerX = clickAt_.x;
  input.pointerY = clickAt_.y;
  input.press(MouseButton::Left);
  releasePending_ = true;
  clickRoom_ = world.room();
}

void MenuFocus::swallow(InputState& input, Key k) {
  swallowed_[size_t(k)] = true;
  input.key(k) = ButtonState{};
}

void MenuFocus::hideSwallowed(InputState& input) {
  for (size_t k = 1; k < swallowed_.size(); ++k) {
    if (!swallowed_[k]) continue;
    ButtonState& s = input.keys[k];
    swallowed_[k] = s.held && !s.pressed;  // its release is the last thing hidden
    if (s.pressed) {
      s.released = false;  // let go and pressed anew within one frame: the new press counts
      continue;
    }
    s = ButtonState{};  // its strokes (the keyboard's repeats) go once the moves have counted them
  }
}

void MenuFocus::dropSwallowedStrokes(InputState& input) const {
  std::erase_if(input.strokes, [this](const KeyStroke& st) { return swallowed_[size_t(st.key)]; });
}

void MenuFocus::apply(World& world, InputState& input) {
  if (world.room() != room_) {
    room_ = world.room();
    roomFrame_ = 0;
    target_ = 0;  // a shown focus stays shown and starts on the new screen's first button
    adjusting_ = false;
  }
  ++roomFrame_;
  hideSwallowed(input);

  // The mouse or a finger takes over when it moves or clicks.
  bool moved = pointerKnown_ && (input.pointerX != lastPointerX_ || input.pointerY != lastPointerY_);
  lastPointerX_ = input.pointerX, lastPointerY_ = input.pointerY;
  pointerKnown_ = true;
  if (moved || input.button(MouseButton::Left).pressed || input.button(MouseButton::Right).pressed)
    shown_ = adjusting_ = false;

  if (releasePending_) {
    releasePending_ = false;
    // A choice that changed the screen lets go where nothing of the new screen hears it.
    if (clickRoom_ == world.room()) {
      input.pointerX = clickAt_.x;
      input.pointerY = clickAt_.y;
      input.button(MouseButton::Left).held = true;
      input.release(MouseButton::Left);
    }
  }

  std::string_view room = world.roomName();
  bool editor = keepsArrows(room);
  TextField* field = selectedField(world);
  // The focus follows the selection as Tab moves it from field to field.
  InstanceId fieldId = field ? field->id() : 0;
  if (field && shown_ && fieldId != lastField_) target_ = fieldId;
  lastField_ = fieldId;

  auto pressed = [&](Key k) { return input.key(k).pressed; };
  // A held key moves on with the keyboard's repeat: one move per stroke.
  auto strokes = [&](Key k) {
    return std::count_if(input.strokes.begin(), input.strokes.end(), [k](const KeyStroke& s) { return s.key == k; });
  };
  auto moveBy = [&](Key k, FocusMove how) {
    long n = strokes(k);
    if (n == 0) return;
    for (long i = 0; i < n; ++i) move(world, how);
    swallow(input, k);
  };
  if (Instance* held = adjusting_ ? target(world) : nullptr; held && held->isA<VolumeSlider>()) {
    if (adjustSlider(world, input, *held)) {
      dropSwallowedStrokes(input);
      return;
    }
  } else {
    adjusting_ = false;
  }
  if (!field) moveBy(Key::Tab, input.key(Key::Shift).held ? FocusMove::Previous : FocusMove::Next);
  if (!editor) {
    moveBy(Key::Up, FocusMove::Up);
    moveBy(Key::Down, FocusMove::Down);
    moveBy(Key::Left, FocusMove::Left);
    moveBy(Key::Right, FocusMove::Right);
  }
  constexpr std::pair<PadButton, FocusMove> kPadMoves[] = {
      {PadButton::Up, FocusMove::Up}, {PadButton::Down, FocusMove::Down},
      {PadButton::Left, FocusMove::Left}, {PadButton::Right, FocusMove::Right}};
  for (auto [p, how] : kPadMoves)
    if (input.pad(p).pressed) move(world, how);

  Instance* t = target(world);
  bool padChoice = input.pad(PadButton::A).pressed;
  if (padChoice && !t) {
    move(world, FocusMove::Next);  // A on a screen without a shown focus shows it
  } else if (t) {
    // Enter on the selected field is the field's own (it sends the form); Space types there.
    bool enter = pressed(Key::Enter) && t != field;
    bool space = pressed(Key::Space) && !field && !editor;
    if (enter) swallow(input, Key::Enter);
    if (space) swallow(input, Key::Space);
    if (enter || space || padChoice) choose(world, input, *t);
  }
  dropSwallowedStrokes(input);
}

bool MenuFocus::adjustSlider(World& world, InputState& input, Instance& slider) {
  auto strokes = [&](Key k) {
    return int(std::count_if(input.strokes.begin(), input.strokes.end(), [k](const KeyStroke& s) { return s.key == k; }));
  };
  // Moving on lets go of the slider; the move itself then counts as usual.
  bool movesOn = strokes(Key::Tab) > 0 || strokes(Key::Up) > 0 || strokes(Key::Down) > 0 ||
                 input.pad(PadButton::Up).pressed || input.pad(PadButton::Down).pressed;
  if (movesOn) {
    adjusting_ = false;
    return false;
  }
  int steps = strokes(Key::Right) - strokes(Key::Left) + (input.pad(PadButton::Right).pressed ? 1 : 0) -
              (input.pad(PadButton::Left).pressed ? 1 : 0);
  for (Key k : {Key::Left, Key::Right})
    if (strokes(k) > 0) swallow(input, k);
  if (steps != 0) static_cast<VolumeSlider&>(slider).nudge(steps);
  // Chosen again, or Escape: the arrows move the focus again (Escape does not leave the screen).
  bool done = input.key(Key::Enter).pressed || input.key(Key::Space).pressed || input.key(Key::Escape).pressed ||
              input.pad(PadButton::A).pressed || input.pad(PadButton::B).pressed;
  if (done) {
    for (Key k : {Key::Enter, Key::Space, Key::Escape})
      if (input.key(k).pressed) swallow(input, k);
    input.pad(PadButton::A) = input.pad(PadButton::B) = ButtonState{};
    adjusting_ = false;
  }
  return true;
}

void MenuFocus::draw(World& world, Renderer& r) const {
  Instance* t = target(world);
  if (!t) return;
  std::optional<Rect> box = screenBox(world, *t);
  if (!box) return;
  // A bright ring a few lines thick with a soft glow outside, breathing slowly, clear of the
  // button's own outline.
  double pulse = 0.8 + 0.2 * std::sin(double(roomFrame_) * 0.15);
  for (int k = 0; k < 8; ++k) {
    double m = 4 + k;
    double alpha = k < 4 ? pulse : pulse * 0.45 * (8 - k) / 4;
    r.drawRoundRect(box->left - m, box->top - m, box->right + m, box->bottom + m, 8 + m,
                    k == 0 ? Color{255, 255, 255} : (adjusting_ ? kHeldRingColour : kRingColour), alpha, true);
  }
}

}  // namespace voltea
