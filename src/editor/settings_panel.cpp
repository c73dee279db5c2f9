/*
 * These buttons appear while the gear's panel is open and work through shared globals and the
 * editor session. The music chooser moves the index esong, and its step turns that index into the
 * song name lamusica. The preview button creates a line that plays this song and runs right,
 * changing speed at the portals it meets; stopPreview puts back the room size and camera that the
 * line saved when it was created. Exit settles unsaved edits before it ends the session and
 * changes room.
 */
#include "editor/settings_panel.h"

#include <algorithm>
#include <string>

#include "editor/autosave.h"
#include "editor/edit_session.h"
#include "editor/editor_core.h"
#include "editor/history_control.h"
#include "editor/editor_items.h"
#include "editor/editor_kinds.h"
#include "editor/name_dialog.h"
#include "editor/tool_bar.h"
#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "play/kind_sprite.h"
#include "shell/globals.h"
#include "storage/level_ids.h"

namespace voltea {

namespace {

// The play scroll speeds of the 60-frames mode, whatever the frame-rate mode.
constexpr double kPreviewSpeeds[] = {5, 7.5, 10, 12.5, 15};
// The position in this list is the speed step, so it must keep the same order and length as
// kPreviewSpeeds.
constexpr const char* kPlaySpeedPortals[] = {"O_VELOCIDAD_X0", "O_VELOCIDAD_X1", "O_VELOCIDAD_X2",
                                             "O_VELOCIDAD_X3", "O_VELOCIDAD_X4"};

obj_mmm* previewButton(World& w) { return w.first<obj_mmm>(); }

}  // namespace

bool PanelButton::shown() const { return editor::panelOpen(world()); }

// ---- Theme --------------------------------------------------------------------------------

void obj_tema_e::act() {
  if (Dialogs* d = world().services().dialogs) d->message(kThemeUnavailableMessage);
}

// ---- Music chooser ------------------------------------------------------------------------

void obj_musica_e::fields(FieldVisitor& v) {
  PanelButton::fields(v);
  v.field("chooserOpen", chooserOpen);
  v.field("shownSong", shownSong);
}

void obj_musica_e::onCreate() {
  PanelButton::onCreate();
  chooserOpen = false;
  // Running the step at once fills lamusica before the first frame.
  onStep();
}

bool obj_musica_e::chooserShown() const { return chooserOpen && editor::panelOpen(world()); }

void obj_musica_e::act() {
  if (chooserOpen) {
    chooserOpen = false;
    return;
  }
  chooserOpen = true;
  editor::closeNameDialog(world());
}

// Moves the index without checking its range; the next onStep wraps it.
void obj_musica_e::turn(int step) {
  if (chooserShown()) globalsOf(world()).esong += step;
}

void obj_musica_e::onKeyPressed(Key key) {
  if (key == Key::Up) turn(-1);
  if (key == Key::Down) turn(1);
}

void obj_musica_e::onStep() {
  PanelButton::onStep();
  Globals& g = globalsOf(world());
  auto songs = levelSongs();
  int last = static_cast<int>(songs.size()) - 1;
  // Past either end the index jumps to the opposite one: with 10 songs, 10 becomes 0 and -1
  // becomes 9.
  if (g.esong > last) g.esong = 0;
  if (g.esong < 0) g.esong = last;
  // The name is rewritten only when the index has changed or the name is empty. Without this test
  // a name set from elsewhere would be replaced on the next step.
  if (g.esong == shownSong && !g.lamusica.empty()) return;
  g.lamusica = std::string(songs[truncatedTo<size_t>(g.esong).value_or(0)].internal);
  shownSong = g.esong;
}

// Marks the current index as already applied, so onStep leaves lamusica alone unless it is empty.
// Call it after esong has its final value.
void editor::keepChosenSong(World& w) {
  w.forEach<obj_musica_e>([&](obj_musica_e& m) { m.shownSong = globalsOf(w).esong; });
}

void obj_musica_e::onDraw(Renderer& r) {
  if (visible) drawSelf(r);
  if (!chooserShown()) return;
  auto songs = levelSongs();
  // The index may be read here before onStep has wrapped it, so the remainder keeps it inside the
  // list: 10 of 10 songs shows song 0.
  size_t i = truncatedTo<size_t>(globalsOf(world()).esong).value_or(0) % songs.size();
  TextStyle style;
  style.size = 22;
  style.align = TextAlign::Center;
  double left = editor::viewLeft(world());
  r.drawRoundRect(left + 345, 190, left + 555, 232, 10, Color{14, 22, 48}, 0.9, false);
  r.drawText(left + 450, 198, std::string(songs[i].shown), style);
}

void editor::closeMusicChooser(World& w) {
  w.forEach<obj_musica_e>([](obj_musica_e& m) { m.chooserOpen = false; });
}

bool MusicArrow::shown() const {
  auto* m = world().first<obj_musica_e>();
  return m && m->chooserShown();
}

void MusicArrow::act() {
  if (auto* m = world().first<obj_musica_e>()) m->turn(step());
}

// ---- Exit ---------------------------------------------------------------------------------

void obj_salir_e::act() {
  World& w = world();
  Globals& g = globalsOf(w);
  // Edits are committed first, so that the unsaved test below takes them into account.
  editor::commitEdits(w);
  if (editor::session(w).unsaved()) {
    Dialogs* dialogs = w.services().dialogs;
    // A refusal leaves the session untouched and the player in the editor; without a dialog
    // service the answer counts as a refusal.
    if (!dialogs || !dialogs->question(editor::kLeaveQuestion)) return;
    // Left unsaved on purpose: the next visit still offers it back.
    editor::writeRecoveryNow(w);
  } else {
    editor::dropRecovery(w);
  }
  editor::endSession(w);
  g.nivelentra = 0;
  // Entered without a menu before it (a test run straight into the editor): the main menu.
  int back = w.rooms().valid(g.roomexit) ? g.roomexit : w.rooms().find("MENU_01");
  if (w.rooms().valid(back)) w.gotoRoom(back);
}

// ---- Music preview ------------------------------------------------------------------------

void obj_mmm::fields(FieldVisitor& v) {
  PanelButton::fields(v);
  v.field("state", state);
}

// Starting a preview closes the panel, so the state keeps this button on screen to stop it.
bool obj_mmm::shown() const { return editor::panelOpen(world()) || state == 1; }

void obj_mmm::act() {
  bool panel = editor::panelOpen(world());
  if (panel && state == 0)
    start();
  else if (!panel && state == 1)
    editor::stopPreview(world());
}

void obj_mmm::onKeyPressed(Key key) {
  // Without a preview this does nothing: stopPreview returns before it would open the panel.
  if (key == Key::Left || key == Key::Right) editor::stopPreview(world());
}

void obj_mmm::onKeyReleased(Key key) {
  if (key != Key::Enter) return;
  World& w = world();
  // Enter goes by the line itself rather than by state or the panel, so it can start a preview
  // with the panel closed.
  if (w.count<obj_musicline>() > 0) {
    editor::stopPreview(w);
  } else if (!editor::nameDialogOpen(w)) {
    // Enter in the name dialog saves; it starts no preview behind the dialog.
    start();
  }
}

void obj_mmm::start() {
  World& w = world();
  state = 1;
  auto* marker = w.first<obj_starposs>();
  // The run begins 25 to the right of the start marker, or at 250 when there is none.
  w.create<obj_musicline>(marker ? marker->x + 25 : 250, 0);
  if (auto* g = editor::gear(w)) g->closePanel();
  w.forEach<ob_bt_showtools>([](ob_bt_showtools& b) { b.open = false; });
}

// May be called at any time; with no line and the button at state 0 it changes nothing. Callers
// must expect the panel to be open after a preview has been ended.
void editor::stopPreview(World& w) {
  obj_mmm* button = previewButton(w);
  obj_musicline* line = w.first<obj_musicline>();
  if (!line && (!button || button->state == 0)) return;
  if (w.services().sound) w.services().sound->stopAll();
  if (line) {
    w.setRoomSize(truncatedTo<int>(line->savedWidth).value_or(w.roomWidth()),
                  truncatedTo<int>(line->savedHeight).value_or(w.roomHeight()));
    if (ob_editor_camara* cam = camera(w)) {
      // The camera's x goes back first, since the floor and the views are then placed again for
      // it.
      cam->x = line->savedCameraX;
      cam->previewEndFrame = static_cast<double>(w.frame());
      cam->placeOutsideFloor();
      cam->placeViews();
    }
    line->destroy();
  }
  if (button) button->state = 0;
  if (auto* g = gear(w)) g->openPanel();
}

void obj_musicline::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("speedStep", speedStep);
  v.field("savedWidth", savedWidth);
  v.field("savedHeight", savedHeight);
  v.field("savedCameraX", savedCameraX);
}

void obj_musicline::onCreate() {
  if (!editor::stayOnlyInEditor(*this)) return;
  World& w = world();
  sprite = kindSprite(*this);
  // Room size and camera position are saved before the line starts to run, because stopPreview
  // restores them from here.
  savedWidth = w.roomWidth();
  savedHeight = w.roomHeight();
  ob_editor_camara* cam = editor::camera(w);
  savedCameraX = cam ? cam->x : editor::kCameraStartX;
  speedStep = 1;
  // A name that gives no song leaves the preview silent, but the line still runs.
  auto song = Ids_de_musica_editor(globalsOf(w).lamusica);
  if (song && w.services().sound) w.services().sound->play(std::string(song->song), false);
}

void obj_musicline::onStep() {
  World& w = world();
  // Both the editor's own pieces and the play portals can set the speed. The portals are tested
  // second, so they win when the line touches both; between portals the higher step wins.
  w.forEach<EditorItem>([&](EditorItem& item) {
    int index = editorSpeedIndex(item);
    if (index >= 0 && w.overlaps(*this, item)) speedStep = index;
  });
  for (int i = 0; i < 5; ++i) {
    const KindInfo* portal = w.kinds().byName(kPlaySpeedPortals[i]);
    if (!portal) continue;
    w.forEach(portal->number, [&](Instance& p) {
      if (w.overlaps(*this, p)) speedStep = i;
    });
  }
  // The step outlasts the contact, so the line keeps its speed until the next portal. Step 1 moves
  // it 7.5 per step, step 3 moves it 12.5.
  int step = std::clamp(truncatedTo<int>(speedStep).value_or(0), 0, 4);
  x += kPreviewSpeeds[step];
}

bool editor::previewRunning(World& w) { return w.count<obj_musicline>() > 0; }

void editor::registerSettingsKinds(KindRegistry& k) {
  k.add<obj_tema_e, MenuButton>();
  k.add<obj_musica_e, MenuButton>();
  k.add<obj_salir_e, MenuButton>();
  k.add<obj_mmm, MenuButton>();
  k.add<obj_musicline>();
  k.add<obj_umusica, MenuButton>();
  k.add<obj_dmusica, MenuButton>();
}

}  // namespace voltea
