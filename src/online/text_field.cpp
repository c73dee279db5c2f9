#include "online/text_field.h"

#include <algorithm>
#include <cmath>

#include "online/search.h"
#include "online/send_button.h"
#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

namespace {

constexpr Color kSelectedBox = Color::rgb(0x808080), kIdleBox = Color::rgb(0xFFFFFF);
// Both inks keep a contrast of at least 4.5:1 on the box they are drawn on.
constexpr Color kInk = Color::rgb(0x101028), kPlaceholderInk = Color::rgb(0x5A5A70);

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

void publishSearch(World& world) {
  // The search button may have just cleared the text on its way to the results.
  if (world.roomChangePending()) return;
  auto* name = world.first<obj_buscar>();
  auto* id = world.first<obj_buscar_id>();
  std::string text = name ? name->text() : "";
  if (text.empty() && id) text = id->text();
  globalsOf(world).logbuscar = text;
}

double channel(uint8_t value) {
  double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Color c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }

}  // namespace

bool fieldAccepts(FieldRules::Accept accept, std::string_view character) {
  if (character.empty()) return false;
  unsigned char c = static_cast<unsigned char>(character.front());
  if (c < 0x20 || c == 0x7F) return false;
  // C1 control characters (U+0080 to U+009F).
  if (c == 0xC2 && character.size() == 2 && static_cast<unsigned char>(character[1]) < 0xA0) return false;
  switch (accept) {
    case FieldRules::Accept::Any: return true;
    case FieldRules::Accept::Letters: return isNameLetter(character);
    case FieldRules::Accept::Digits: return character.size() == 1 && c >= '0' && c <= '9';
  }
  return false;
}

double contrastRatio(Color a, Color b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color fieldBoxColour(bool selected) { return selected ? kSelectedBox : kIdleBox; }
Color fieldInkColour() { return kInk; }
Color placeholderColour() { return kPlaceholderInk; }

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
  editFrame_ = world().frame();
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

void TextField::type(std::string_view typed) {
  FieldRules s = rules();
  for (const std::string& character : utf8Characters(typed)) {
    if (static_cast<int>(characterCount(text_)) >= s.limit) break;
    if (!fieldAccepts(s.accept, character)) continue;
    text_ += character;
    editFrame_ = world().frame();
    // Typing adds one character at a time: it is ready from the first.
    ready_ = true;
  }
}

void TextField::eraseLast() {
  eraseLastCharacter(text_);
  editFrame_ = world().frame();
}

TextField* TextField::neighbour(bool previous) {
  std::vector<TextField*> all;
  world().forEach<TextField>([&](TextField& f) { all.push_back(&f); });
  auto at = std::find(all.begin(), all.end(), this);
  if (all.size() < 2 || at == all.end()) return nullptr;
  size_t i = static_cast<size_t>(at - all.begin());
  return all[(i + (previous ? all.size() - 1 : 1)) % all.size()];
}

void TextField::submitForm() {
  if (auto* send = world().first<SendButton>()) send->submit();
  else if (auto* search = world().first<obj_control_buscar>()) search->submit();
}

// Before this frame's clicks move the focus: what was typed went to the field that had it.
void TextField::onBeginStep() {
  // A field that the focus moved to in this frame has taken its share already.
  if (selected_ && inputFrame_ != world().frame()) takeInput(0, 0);
}

void TextField::takeInput(size_t first, size_t from) {
  World& w = world();
  inputFrame_ = w.frame();
  const InputState& in = w.input();
  for (size_t i = first; i < in.strokes.size(); ++i) {
    const KeyStroke& stroke = in.strokes[i];
    size_t at = std::clamp(stroke.at, from, in.typed.size());
    type(std::string_view(in.typed).substr(from, at - from));
    from = at;
    switch (stroke.key) {
      case Key::Backspace: eraseLast(); break;
      case Key::Tab:
        if (TextField* next = neighbour(stroke.shift)) {
          next->select(true);
          select(false);
          // What follows the Tab in this frame goes to the field it moved to.
          next->takeInput(i + 1, from);
          return;
        }
        break;
      case Key::Enter:
        type(std::string_view(in.typed).substr(from));
        submitForm();
        return;
      default: break;
    }
  }
  type(std::string_view(in.typed).substr(std::min(from, in.typed.size())));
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

std::string TextField::shownText(const Renderer& r) const {
  std::string all = rules().masked ? std::string(characterCount(text_), '*') : text_;
  double room = kWidth - 2 * kTextInset - r.textWidth("|", kTextSize);
  std::string_view shown(all);
  // Wide letters fill the box long before the field's limit: the end, where typing goes, shows.
  while (!shown.empty() && r.textWidth(shown, kTextSize) > room) {
    size_t next = 1;
    while (next < shown.size() && isContinuation(static_cast<unsigned char>(shown[next]))) ++next;
    shown.remove_prefix(next);
  }
  return std::string(shown);
}

void TextField::onDraw(Renderer& r) {
  FieldRules s = rules();
  double x1 = x - kWidth / 2, y1 = y - kHeight / 2, x2 = x + kWidth / 2, y2 = y + kHeight / 2;
  r.drawRoundRect(x1 - 3, y1 - 3, x2 + 3, y2 + 3, 12, Color::rgb(0x00B8E0), selected_ ? 0.9 : 0.35, false);
  r.drawRoundRect(x1, y1, x2, y2, 10, fieldBoxColour(selected_), 1, false);
  TextStyle style;
  style.size = kTextSize;
  style.outlineWidth = 0;
  style.align = TextAlign::Left;
  if (text_.empty() && !selected_) {
    style.fill = kPlaceholderInk;
    r.drawText(x1 + kTextInset, y - 13, s.placeholder, style);
    return;
  }
  style.fill = kInk;
  // The caret blinks twice a second, and stays lit for a moment after every edit.
  int64_t half = std::max<int64_t>(1, static_cast<int64_t>(globalsOf(world()).fraps) / 2);
  int64_t since = world().frame() - editFrame_;
  bool caret = selected_ && (since < half || (since / half) % 2 == 0);
  std::string shown = shownText(r);
  r.drawText(x1 + kTextInset, y - 13, caret ? shown + "|" : shown, style);
}

void obj_buscar::publish(Globals&) { publishSearch(world()); }
void obj_buscar_id::publish(Globals&) { publishSearch(world()); }

}  // namespace voltea
