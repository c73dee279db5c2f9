#include "editor/history_control.h"

#include "editor/autosave.h"
#include "editor/edit_session.h"
#include "editor/editor_core.h"
#include "editor/editor_items.h"
#include "editor/editor_kinds.h"
#include "editor/play_from_editor.h"
#include "editor/selection.h"
#include "editor/settings_panel.h"
#include "platform/engine/world.h"
#include "play/kind_sprite.h"

namespace voltea {

namespace {
constexpr double kBarY = 64;
}  // namespace

bool editor::gestureUnderWay(World& w) {
  if (previewRunning(w) || selectionBoxOpen(w)) return true;
  bool busy = false;
  w.forEach<EditorItem>([&](EditorItem& item) {
    if (item.carried || item.rotating || item.scaling) busy = true;
  });
  return busy;
}

void editor::commitEdits(World& w) {
  EditSession& s = session(w);
  if (s.playing) return;
  if (gestureUnderWay(w)) {
    s.touched = true;  // looked at again once the gesture is over
    return;
  }
  s.history.commit(w);
  s.touched = false;
}

namespace {
bool maybeChanged(World& w) {
  editor::EditSession& s = editor::session(w);
  return s.touched || s.history.settingsChanged(w);
}
}  // namespace

bool editor::undoEdit(World& w) {
  if (maybeChanged(w)) commitEdits(w);
  if (gestureUnderWay(w)) return false;
  return session(w).history.undo(w);
}

bool editor::redoEdit(World& w) {
  if (maybeChanged(w)) commitEdits(w);
  if (gestureUnderWay(w)) return false;
  return session(w).history.redo(w);
}

// ---- Watcher ------------------------------------------------------------------------------

void obj_historial::onCreate() { editor::stayOnlyInEditor(*this); }

void obj_historial::onRoomStart() {
  World& w = world();
  editor::EditSession& s = editor::session(w);
  if (s.playing) return;  // coming back from a run: the editor is being put back as it was
  editor::offerRecovery(w);
  // What the editor opened with (an empty level, a level to edit again, a recovered one) is
  // where undoing stops.
  s.history.reset(w);
  s.touched = false;
  s.savedRevision = s.loadedRevision = s.history.revision();
  s.autosavedRevision = s.savedRevision;
  // A recovered level is held by no level file.
  if (editor::recoveredThisVisit(w)) s.savedRevision = 0;
}

void obj_historial::onBeginStep() {
  if (editor::returningFromPlay(world())) editor::returnStep(world());
}

void obj_historial::onEndStep() {
  World& w = world();
  editor::EditSession& s = editor::session(w);
  if (s.playing) return;
  const InputState& in = w.input();
  // A gesture ends with a release; pieces made or removed and settings changed tell by
  // themselves. Other frames cost nothing.
  bool released = in.button(MouseButton::Left).released || in.button(MouseButton::Right).released;
  if (released || maybeChanged(w)) editor::commitEdits(w);
  bool ctrl = in.key(Key::Ctrl).held;
  bool shift = in.key(Key::Shift).held;
  if (ctrl && in.key(Key::Z).pressed) {
    if (shift)
      editor::redoEdit(w);
    else
      editor::undoEdit(w);
  } else if (ctrl && in.key(Key::Y).pressed) {
    editor::redoEdit(w);
  }
  editor::autosaveTick(w);
}

// ---- Buttons ------------------------------------------------------------------------------

double HistoryButton::viewY() const { return kBarY; }

void HistoryButton::onStep() {
  EditorButton::onStep();
  imageIndex = possible() ? 0 : 1;
  alpha = possible() ? 0.8 : 0.45;
}

double obj_deshacer::viewX() const { return 38; }
bool obj_deshacer::possible() const { return editor::session(world()).history.canUndo(); }
void obj_deshacer::act() { editor::undoEdit(world()); }

double obj_rehacer::viewX() const { return 102; }
bool obj_rehacer::possible() const { return editor::session(world()).history.canRedo(); }
void obj_rehacer::act() { editor::redoEdit(world()); }

void editor::registerHistoryKinds(KindRegistry& k) {
  k.add<obj_historial>();
  k.add<obj_deshacer, MenuButton>();
  k.add<obj_rehacer, MenuButton>();
}

}  // namespace voltea
