#include "editor/name_dialog.h"

#include <cctype>

#include "editor/edit_session.h"
#include "editor/editor_core.h"
#include "editor/editor_kinds.h"
#include "editor/level_save.h"
#include "platform/engine/typed_text.h"
#include "platform/engine/world.h"
#include "storage/library.h"

namespace voltea {

namespace {
constexpr double kSavedNoticeFrames = 60;
constexpr Color kSelectedGrey = Color::rgb(0x808080);
}  // namespace

// ---- Save button --------------------------------------------------------------------------

void obj_jugar_e::fields(FieldVisitor& v) {
  PanelButton::fields(v);
  v.field("dialogOpen", dialogOpen);
  v.field("savePending", savePending);
  v.field("savedName", savedName);
  v.field("savedNotice", savedNotice);
}

void obj_jugar_e::onCreate() {
  PanelButton::onCreate();
  if (!alive()) return;
  dialogOpen = savePending = false;
  if (Files* files = world().services().files) ensureLibrary(*files);
}

void obj_jugar_e::onMousePressed(MouseButton b) {
  PanelButton::onMousePressed(b);
  if (b == MouseButton::Left && shown()) editor::stopPreview(world());
}

void obj_jugar_e::act() {
  if (dialogOpen)
    closeDialog();
  else
    openDialog();
}

void obj_jugar_e::openDialog() {
  World& w = world();
  dialogOpen = true;
  editor::closeMusicChooser(w);
  if (w.count<obj_levelname>() == 0) {
    auto* field = w.create<obj_levelname>(editor::viewLeft(w) + obj_levelname::kViewX,
                                          editor::kViewTop + obj_levelname::kViewY);
    // Saving again is one press: the name it was opened or last saved under is there.
    if (field) field->text = editor::session(w).levelName;
  }
}

void obj_jugar_e::onStep() {
  PanelButton::onStep();
  if (!savePending) return;
  savePending = false;
  World& w = world();
  obj_levelname* field = w.first<obj_levelname>();
  if (!field) return;
  std::string name = field->text;
  if (saveEditorLevel(w, name)) {
    // The editor stays open with its history: the level can be played, changed and saved on.
    closeDialog();
    savedName = name;
    savedNotice = kSavedNoticeFrames;
  }
}

void obj_jugar_e::onEndStep() {
  PanelButton::onEndStep();
  if (savedNotice > 0) --savedNotice;
}

void obj_jugar_e::onDraw(Renderer& r) {
  if (visible) drawSelf(r);
  if (savedNotice <= 0) return;
  TextStyle style;
  style.size = 22;
  style.align = TextAlign::Center;
  style.fill = Color{140, 255, 60};
  double left = editor::viewLeft(world());
  r.drawText(left + editor::kViewWidth / 2, editor::kViewTop + 420, std::string(kSavedText) + ": " + savedName, style);
}

bool editor::nameDialogOpen(World& w) {
  auto* b = w.first<obj_jugar_e>();
  return b && b->dialogOpen;
}

void editor::closeNameDialog(World& w) {
  w.forEach<obj_jugar_e>([](obj_jugar_e& b) { b.closeDialog(); });
}

void editor::requestSave(World& w) {
  w.forEach<obj_jugar_e>([](obj_jugar_e& b) { b.savePending = true; });
}

// ---- Name field ---------------------------------------------------------------------------

void obj_levelname::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("text", text);
  v.field("selected", selected);
}

void obj_levelname::onCreate() {
  if (!editor::stayOnlyInEditor(*this)) return;
  World& w = world();
  depth = -100;
  w.create<obj_bt_crear>(x, y);
  w.create<obj_bt_cancelar>(x, y);
  // Ready for typing at once: the dialog opens for nothing else.
  select(true);
}

void obj_levelname::onDestroy() { select(false); }

void obj_levelname::select(bool on) {
  selected = on;
  if (TextInput* input = world().services().textInput) {
    if (on)
      input->start();
    else
      input->stop();
  }
}

std::string obj_levelname::typedInto(std::string text, const std::string& typed) {
  for (const std::string& c : utf8Characters(typed)) {
    if (characterCount(text) >= kNameLimit) break;
    if (isNameLetter(c)) {
      text += c;
    } else if (c == " " && (text.empty() || text.back() != ' ')) {
      text += c;
    }
  }
  return text;
}

void obj_levelname::onStep() {
  World& w = world();
  if (!editor::nameDialogOpen(w)) {
    destroy();
    return;
  }
  x = editor::viewLeft(w) + kViewX;
  y = editor::kViewTop + kViewY;
  if (!selected) return;
  // Every Backspace stroke, the keyboard's repeats included, removes one whole character.
  for (const KeyStroke& stroke : w.input().strokes)
    if (stroke.key == Key::Backspace) eraseLastCharacter(text);
  if (!w.input().typed.empty()) text = typedInto(text, w.input().typed);
}

void obj_levelname::onKeyPressed(Key key) {
  if (!alive()) return;
  if (key == Key::Enter) editor::requestSave(world());
}

namespace {
constexpr int kNameTextSize = 22;
constexpr double kNameInset = 14;
// No letter of the font at 22 pixels is wider than this: the area that takes clicks covers the
// box however wide its letters make it, without the renderer that measures them.
constexpr double kWidestLetter = 22;
}  // namespace

bool obj_levelname::contains(double mx, double my) const {
  double w = std::max(kWidth, kWidestLetter * static_cast<double>(characterCount(text)) + 2 * kNameInset),
         h = kHeight;
  return mx >= x - w / 2 && mx <= x + w / 2 && my >= y - h / 2 && my <= y + h / 2;
}

void obj_levelname::onGlobalMousePressed(MouseButton b) {
  if (b != MouseButton::Left || !alive()) return;
  World& w = world();
  bool inside = contains(w.mouseX(), w.mouseY());
  select(inside);
  if (inside && w.services().os == OsType::Android && w.services().dialogs) {
    // The phone's own prompt: its text is taken as typed, without the field's rules.
    if (auto answer = w.services().dialogs->prompt(kNamePlaceholder, "", false)) text = *answer;
  }
}

void obj_levelname::onDraw(Renderer& r) {
  // The box grows with its text, as the font measures it.
  double w = std::max(kWidth, r.textWidth(text, kNameTextSize) + 2 * kNameInset), h = kHeight;
  r.drawRoundRect(x - w / 2 - 20, y - h / 2 - 40, x + w / 2 + 20, y + h / 2 + 110, 16, Color{12, 14, 36}, 0.92,
                  false);
  r.drawRoundRect(x - w / 2 - 20, y - h / 2 - 40, x + w / 2 + 20, y + h / 2 + 110, 16, Color{0, 230, 255}, 1,
                  true);
  TextStyle title;
  title.size = 20;
  title.align = TextAlign::Center;
  r.drawText(x, y - h / 2 - 32, "Guardar nivel", title);
  r.drawRoundRect(x - w / 2, y - h / 2, x + w / 2, y + h / 2, 10, selected ? kSelectedGrey : Color{255, 255, 255},
                  1, false);
  TextStyle style;
  style.size = kNameTextSize;
  style.align = TextAlign::Center;
  style.outlineWidth = 0;
  // The placeholder keeps a contrast of at least 4.5:1 on the white box.
  style.fill = text.empty() ? Color{90, 90, 112} : Color{10, 10, 26};
  r.drawText(x, y - 13, text.empty() ? kNamePlaceholder : text, style);
}

// ---- Create and cancel --------------------------------------------------------------------

void NameDialogButton::onCreate() {
  EditorButton::onCreate();
  depth = -110;  // over the dialog's panel
}

void NameDialogButton::onStep() {
  if (world().count<obj_levelname>() == 0) {
    destroy();
    return;
  }
  EditorButton::onStep();
}

void obj_bt_crear::act() { editor::requestSave(world()); }

void obj_bt_cancelar::act() { editor::closeNameDialog(world()); }

void editor::registerSaveKinds(KindRegistry& k) {
  k.add<obj_jugar_e, MenuButton>();
  k.add<obj_levelname>();
  k.add<obj_bt_crear, MenuButton>();
  k.add<obj_bt_cancelar, MenuButton>();
}

}  // namespace voltea
