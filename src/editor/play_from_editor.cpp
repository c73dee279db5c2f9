/*
 * Plays the level being edited in another room and then brings the editor back as it was left.
 * Leaving takes a snapshot of the world and a draft of the level; in the play room one object
 * builds the pieces from the draft, and a second one gives the ball the state it would have had on
 * reaching the chosen place. The session's `playing`, `entered` and `restoreAsked` carry the
 * progress across the room changes, so the order in which they are set matters. Pieces are shifted
 * left by `entryShift`, because the ball's own place is fixed.
 */
#include "editor/play_from_editor.h"

#include <algorithm>
#include <string>

#include "editor/edit_session.h"
#include "editor/editor_core.h"
#include "editor/editor_kinds.h"
#include "editor/history_control.h"
#include "editor/level_save.h"
#include "editor/name_dialog.h"
#include "editor/settings_panel.h"
#include "editor/tool_bar.h"
#include "platform/engine/world.h"
#include "play/balls.h"
#include "play/music_controller.h"
#include "play/pieces.h"
#include "play/portals.h"
#include "run/level_end.h"
#include "run/practice.h"
#include "shell/globals.h"
#include "storage/level_ids.h"
#include "storage/level_file.h"
#include "storage/level_names.h"

namespace voltea {

namespace {

// Where the ball of a user level stands (the play room's placement).
constexpr double kBallX = 200;

// An unknown room name leaves the world in its present room.
void goTo(World& w, const std::string& room) {
  int r = w.rooms().find(room);
  if (w.rooms().valid(r)) w.gotoRoom(r);
}

void backToEditor(World& w) {
  if (Sound* sound = w.services().sound) sound->stopAll();
  goTo(w, editor::kRoom);
}

}  // namespace

// ---- Leaving the editor -------------------------------------------------------------------

bool editor::playFromEditor(World& w, bool fromStart, bool practice) {
  EditSession& s = session(w);
  if (s.playing || gestureUnderWay(w)) return false;
  // Committed before the draft is taken, so the history's revision stands for the very level that
  // is played. The dialog and the choice are closed before the snapshot, or the restored editor
  // would show them open again.
  commitEdits(w);
  stopPreview(w);
  closeNameDialog(w);
  w.forEach<obj_probar_e>([](obj_probar_e& b) { b.choiceOpen = false; });
  Globals& g = globalsOf(w);
  // The editor's whole state, taken before anything changes for the run.
  s.returnState = w.snapshot();
  s.playDraft = editorDraft(w);
  s.playing = true;
  s.entered = false;
  s.restoreAsked = false;
  s.fromStart = fromStart;
  s.practice = practice;
  // With the view's left edge at 600 the shift is 600 and the entry lies at level x 800; a piece
  // at 900 then stands at 300 in the play room, 100 past the ball. A view left of the level counts
  // as 0.
  s.entryShift = fromStart ? 0 : std::max(0.0, viewLeft(w));
  s.entryX = s.entryShift + kBallX;
  // The run reads this again: only 0 can verify the level, and above 0 a checkpoint is written at
  // the entry.
  g.save = practice ? 1 : 0;
  g.roomexit = w.room();  // the pause menu's exit and the completion screen come back here
  if (Sound* sound = w.services().sound) sound->stopAll();
  goTo(w, kEditorPlayRoom);
  return true;
}

// ---- The run ------------------------------------------------------------------------------

void obj_editor_prueba::onRoomStart() {
  World& w = world();
  editor::EditSession& s = editor::session(w);
  if (Sound* sound = w.services().sound) sound->stopAll();
  w.destroyAll(C_MUSICA_XD::kKindNumber);
  destroy();
  if (!s.playing || s.entered) {
    // A death restarts the room: the run is over.
    backToEditor(w);
    return;
  }
  // obj_prueba_estado does nothing at room start until this is set, and it needs the pieces made
  // below, so this object's room start has to come first.
  s.entered = true;
  const LevelDraft& level = s.playDraft;
  for (const LevelRecord& r : level.records) {
    auto kind = Ids_de_items_editor(r.id);
    const KindInfo* info = kind ? w.kinds().byName(std::string(kind->name)) : nullptr;
    // A record whose identifier has no registered kind is skipped, and the rest of the level is
    // still built.
    if (!info) continue;
    Instance* p = w.create(info->number, r.x - s.entryShift, r.y);
    if (!p) continue;
    p->xscale = r.xscale;
    p->yscale = r.yscale;
    p->angle = r.angle;
  }
  // The end is shifted like the pieces: a width of 3000 entered at 600 ends at 2400.
  w.create<O_end>(level.width - s.entryShift, 0);
  if (level.musicType == 0)
    if (auto song = Ids_de_musica_editor(level.song); song && w.services().sound)
      w.services().sound->play(std::string(song->song), false);
}

// Works out the state by replaying the pieces left of entryX. For speed, size, theme and floor the
// last one met wins; twins add up until an O_DESTRUYE clears them, so two O_CREA, one O_DESTRUYE
// and one more O_CREA leave 1. Pieces are gathered first and destroyed later, so the instance list
// is not changed while it is walked. With takeThem they are removed and cannot act a second time.
EntryState editor::entryStateAt(World& w, double entryX, bool takeThem) {
  struct Passed {
    double x;
    Instance* piece;
  };
  std::vector<Passed> passed;
  for (const auto& p : w.instances()) {
    if (!p->alive() || p->x >= entryX) continue;
    if (p->isA<SpeedPortal>() || p->isA<SizePortal>() || p->isA<O_CREA>() || p->isA<O_DESTRUYE>() ||
        p->isA<ThemeSwitch>() || p->isA<FloorStyleSwitch>())
      passed.push_back({p->x, p.get()});
  }
  // In the order a run meets them.
  std::stable_sort(passed.begin(), passed.end(), [](const Passed& a, const Passed& b) { return a.x < b.x; });
  EntryState state;
  for (const Passed& p : passed) {
    Instance* i = p.piece;
    if (auto* speed = dynamic_cast<SpeedPortal*>(i)) state.velocidad = speed->speedIndex();
    else if (auto* size = dynamic_cast<SizePortal*>(i)) state.scala = size->sizeMode();
    else if (i->isA<O_CREA>()) ++state.twins;
    else if (i->isA<O_DESTRUYE>()) state.twins = 0;
    else if (auto* theme = dynamic_cast<ThemeSwitch*>(i)) state.tema = theme->theme();
    else if (auto* floor = dynamic_cast<FloorStyleSwitch*>(i)) state.pisos = floor->style();
    if (takeThem) i->destroy();
  }
  return state;
}

void obj_prueba_estado::onRoomStart() {
  World& w = world();
  editor::EditSession& s = editor::session(w);
  // A shift of 0 means the run begins at the level's start, where the room's own starting state
  // holds.
  if (!s.playing || !s.entered || s.entryShift == 0) return;
  // The pieces before the ball have been met already: they give the ball its state.
  EntryState e = editor::entryStateAt(w, kBallX, true);
  Globals& g = globalsOf(w);
  g.velocidad = g.velocity = e.velocidad;
  g.scala = e.scala;
  g.grav = e.grav;
  g.tema = e.tema;
  g.pisos = e.pisos;
  // One twin for each that was still there at the entry, set on the ball with no speed of its own.
  if (P_FLYNG* ball = w.first<P_FLYNG>())
    for (int i = 0; i < e.twins; ++i)
      if (Instance* twin = w.create<P_PLAYING_INVERTIDO_XDXD>(ball->x, ball->y)) twin->hspeed = twin->vspeed = 0;
  // A practice death comes back to the entry state, not to the level's start.
  if (g.save > 0) writeCheckpoint(w, 1);
}

void obj_prueba_estado::onStep() {
  World& w = world();
  editor::EditSession& s = editor::session(w);
  P_FLYNG* ball = w.first<P_FLYNG>();
  O_end* end = w.first<O_end>();
  if (!ball || !end || ball->x <= end->x) return;
  Globals& g = globalsOf(w);
  // Beaten from the start in normal mode: the level as it stands counts as verified, and so
  // does its file when that holds this very level.
  if (s.fromStart && g.save == 0) {
    // A later save compares its revision with this one, so the level can be beaten first and saved
    // as verified afterwards, as long as it has not changed in between.
    s.verifiedRevision = s.history.revision();
    auto file = localLevelFile(s.levelName);
    if (file && !s.unsaved() && w.services().files && w.services().files->exists(*file))
      markLevelVerified(*w.services().files, *file);
  }
  if (Sound* sound = w.services().sound) sound->stopAll();
  w.create<O_LEVEL_COMPLETED>(0, 0);
  ball->removeBy(*end);
}

void obj_prueba_estado::onKeyPressed(Key key) {
  // `playing` stays true here; that is how the editor room knows it has to restore itself.
  if (key == Key::Escape) backToEditor(world());
}

// ---- Coming back --------------------------------------------------------------------------

bool editor::returningFromPlay(World& w) { return session(w).playing; }

// Works over two begin steps: the first asks for the restore and returns, the second finds
// `restoreAsked` set and ends the run. `playing` stays true until then, which keeps the history
// watcher from resetting the history or recording the restored pieces as an edit.
void editor::returnStep(World& w) {
  EditSession& s = session(w);
  if (!s.playing) return;
  if (!s.restoreAsked) {
    s.restoreAsked = true;
    if (w.restore(s.returnState)) return;
    // The editor's state did not read back: this fresh editor starts a history of its own.
    resetSession(w);
    // Fetched again after the reset instead of going on with `s`. Equal revisions make the fresh
    // level count as both loaded and saved.
    EditSession& fresh = session(w);
    fresh.history.reset(w);
    fresh.savedRevision = fresh.loadedRevision = fresh.history.revision();
    return;
  }
  // The editor stands as it was left.
  s.playing = s.entered = s.restoreAsked = false;
  // Freed only now, once the restore no longer needs it.
  s.returnState.clear();
  s.playDraft = LevelDraft{};
  s.touched = false;
  if (Sound* sound = w.services().sound) {
    sound->stopAll();
    sound->resumeAll();
  }
}

// ---- Buttons ------------------------------------------------------------------------------

void obj_probar_e::fields(FieldVisitor& v) {
  EditorButton::fields(v);
  v.field("choiceOpen", choiceOpen);
  v.field("practice", practice);
}

void obj_probar_e::onKeyPressed(Key key) {
  World& w = world();
  // P is also a letter of a level name, so it must not start a run while the name dialog is open.
  // P alone plays from the view, Shift+P from the start.
  if (key != Key::P || editor::nameDialogOpen(w) || w.input().key(Key::Ctrl).held) return;
  editor::playFromEditor(w, w.input().key(Key::Shift).held, practice);
}

bool PlayChoiceButton::shown() const {
  auto* b = world().first<obj_probar_e>();
  return b && b->choiceOpen;
}

namespace {
bool practiceChosen(World& w) {
  auto* b = w.first<obj_probar_e>();
  return b && b->practice;
}
}  // namespace

void obj_probar_inicio::act() { editor::playFromEditor(world(), true, practiceChosen(world())); }
void obj_probar_aqui::act() { editor::playFromEditor(world(), false, practiceChosen(world())); }

// The choice is kept on obj_probar_e, where the P key and both start buttons read the same value.
void obj_probar_practica::act() {
  if (auto* b = world().first<obj_probar_e>()) b->practice = !b->practice;
}

void obj_probar_practica::onStep() {
  PlayChoiceButton::onStep();
  imageIndex = practiceChosen(world()) ? 1 : 0;
}

void editor::registerPlayKinds(KindRegistry& k) {
  k.add<obj_editor_prueba>();
  k.add<obj_prueba_estado>();
  k.add<obj_probar_e, MenuButton>();
  k.add<obj_probar_inicio, MenuButton>();
  k.add<obj_probar_aqui, MenuButton>();
  k.add<obj_probar_practica, MenuButton>();
}

}  // namespace voltea
