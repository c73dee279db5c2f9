#include "online/text_field.h"

#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

namespace {

constexpr Color kSelectedBox = Color::rgb(0x808080), kIdleBox = Color::rgb(0xFFFFFF);
constexpr Color kInk = Color::rgb(0x101028), kPlaceholderInk = Color::rgb(0x8A8AA0);

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool accepts(FieldRules::Accept accept, const std::string& character) {
  unsigned char c = static_cast<unsigned char>(character.front());
  if (c < 0x20 || c == 0x7F) return false;
  switch (accept) {
    case FieldRules::Accept::Any: return true;
    // Accented letters and the "ñ" arrive as several bytes.
    case FieldRules::Accept::Letters: return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
    case FieldRules::Accept::Digits: return c >= '0' && c <= '9';
  }
  return false;
}

void publishSearch(World& world) {
  // The search button may have just cleared the text on its way to the results.
  if (world.roomChangePending()) return;
  auto* name = world.first<obj_buscar>();
  auto* id = world.first<obj_buscar_id>();
  std::string text = name ? name->text() : "";
  if (text.empty() && id) text = id->text();
  globalsOf(world).logbuscar = text;
}

}  // namespace

size_t characterCount(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += isContinuation(c) ? 0 : 1;
  return n;
}

void TextField::fields(FieldVisitor& v) {
  Instance::fields(v);
  if (rules().masked) v.field("text", Secret{text_});
  else v.field("text", text_);
  v.field("selected", selected_);
  v.field("ready", ready_);
}

bool TextField::inBox(double px, double py) const {
  return px >= x - kWidth / 2 && px <= x + kWidth / 2 && py >= y - kHeight / 2 && py <= y + kHeight / 2;
}

void TextField::select(bool on) {
  if (selected_ == on) return;
  selected_ = on;
  TextInput* input = world().services().textInput;
  if (!input) return;
  if (on) input->start();
  // Another field may have taken the focus in the same click.
  else if (input->active()) {
    bool other = false;
    world().forEach<TextField>([&](TextField& f) { other |= &f != this && f.selected_; });
    if (!other) input->stop();
  }
}

void TextField::onGlobalMousePressed(MouseButton b) {
  if (b != MouseButton::Left) return;
  bool inside = inBox(world().mouseX(), world().mouseY());
  if (inside && world().services().os == OsType::Android) {
    askOnAndroid();
    return;
  }
  select(inside);
}

void TextField::askOnAndroid() {
  Dialogs* dialogs = world().services().dialogs;
  if (!dialogs) return;
  FieldRules s = rules();
  auto answer = dialogs->prompt(s.caption, "", s.masked);
  if (!answer) return;
  if (static_cast<int>(characterCount(*answer)) > s.promptLimit) {
    dialogs->message("Demasiado largo");
    return;
  }
  if (answer->empty()) return;
  text_ = *answer;
  ready_ = true;
}

void TextField::type(const std::string& typed) {
  FieldRules s = rules();
  for (size_t i = 0; i < typed.size();) {
    size_t end = i + 1;
    while (end < typed.size() && isContinuation(static_cast<unsigned char>(typed[end]))) ++end;
    std::string character = typed.substr(i, end - i);
    i = end;
    if (static_cast<int>(characterCount(text_)) >= s.limit) break;
    if (!accepts(s.accept, character)) continue;
    text_ += character;
    // Typing adds one character at a time: it is ready from the first.
    ready_ = true;
  }
}

void TextField::eraseLast() {
  while (!text_.empty()) {
    bool lead = !isContinuation(static_cast<unsigned char>(text_.back()));
    text_.pop_back();
    if (lead) break;
  }
}

// Before this frame's clicks move the focus: what was typed went to the field that had it.
void TextField::onBeginStep() {
  if (!selected_) return;
  const InputState& in = world().input();
  if (in.key(Key::Backspace).pressed) eraseLast();
  if (!in.typed.empty()) type(in.typed);
}

void TextField::onStep() {
  publish(globalsOf(world()));
  // Once ready, a field stays ready while its screen lasts.
  if (!ready_ && !text_.empty() && characterCount(text_) <= 20) ready_ = true;
}

// Leaving the screen with a field selected: the keyboard goes with it.
void TextField::onEndStep() {
  if (selected_ && world().roomChangePending()) select(false);
}

void TextField::onDraw(Renderer& r) {
  FieldRules s = rules();
  double x1 = x - kWidth / 2, y1 = y - kHeight / 2, x2 = x + kWidth / 2, y2 = y + kHeight / 2;
  r.drawRoundRect(x1 - 3, y1 - 3, x2 + 3, y2 + 3, 12, Color::rgb(0x00B8E0), selected_ ? 0.9 : 0.35, false);
  r.drawRoundRect(x1, y1, x2, y2, 10, selected_ ? kSelectedBox : kIdleBox, 1, false);
  TextStyle style;
  style.size = 22;
  style.outlineWidth = 0;
  style.align = TextAlign::Left;
  std::string shown = s.masked ? std::string(characterCount(text_), '*') : text_;
  if (shown.empty() && !selected_) {
    style.fill = kPlaceholderInk;
    r.drawText(x1 + 14, y - 13, s.placeholder, style);
    return;
  }
  style.fill = kInk;
  // The caret blinks about twice a second.
  bool caret = selected_ && (world().frame() / 15) % 2 == 0;
  r.drawText(x1 + 14, y - 13, caret ? shown + "|" : shown, style);
}

void obj_buscar::publish(Globals&) { publishSearch(world()); }
void obj_buscar_id::publish(Globals&) { publishSearch(world()); }

}  // namespace voltea
