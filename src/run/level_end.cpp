/*
 * The completion screen clears away the run's controls and balls when created, records a full
 * attempt, then waits for the jingle to fall silent before it saves the profile and leaves. A user
 * level first stops its sounds and marks its file, then creates the same screen.
 */
#include "run/level_end.h"

#include "content/music/sound_catalogue.h"
#include "platform/engine/world.h"
#include "play/balls.h"
#include "play/level_start.h"
#include "play/music_controller.h"
#include "play/speed_tables.h"
#include "run/pause.h"
#include "run/practice.h"
#include "run/progress.h"
#include "run/run_services.h"
#include "shell/globals.h"
#include "storage/level_file.h"
#include "storage/level_names.h"

namespace voltea {

void O_LEVEL_COMPLETED::onCreate() {
  World& w = world();
  Globals& g = globalsOf(w);
  // Read once here, because `save` is cleared further down.
  bool practice = g.save > 0;
  stopSound(w, music::kPracticeMusic);
  for (int kind : {O_SAVE_MENOS::kKindNumber, O_SAVE_MAS::kKindNumber, O_PAUSE_MODE::kKindNumber,
                   O_PAUSE_ATRAS::kKindNumber, O_CONTINUE::kKindNumber, la_wea_sida::kKindNumber,
                   C_MUSICA_XD::kKindNumber, O_CONTROL_PARTICULAS::kKindNumber})
    w.destroyAll(kind);
  sprite = w.sprites().find("S_LVL_COMPLETEDEISHIONESDRER");
  imageIndex = practice ? 1 : 0;
  imageSpeed = 0;
  depth = kCompletionDepth;
  // The full bar takes its position from the fill, so it has to be created before the fill is
  // destroyed.
  if (Instance* fill = w.first<O_BARRITA_10>()) {
    w.create<object160>(fill->x, fill->y);
    w.destroyAll(O_BARRITA_10::kKindNumber);
  }
  showInterstitial(w);
  g.velocidad = 0;
  if (same(g.audio, 0)) playSoundOnce(w, music::kCompletionJingle);
  xscale = yscale = 0.85;
  // Placed relative to the view, which may have scrolled: with the view at x 1000 the screen sits
  // at 1444.
  const ViewState& view = w.views()[0];
  x = view.x + 444;
  y = view.y + 275;
  w.forEach<Ball>([&](Ball& ball) { ball.removeBy(*this); });
  w.destroyAll(O_CONTROL_DE_BOTONES::kKindNumber);
  w.destroyAll(O_PAUSE_MODE::kKindNumber);
  bool beaten = recordAttemptEnd(w, 1.0, /*completed=*/true);
  if (beaten)
    if (auto* mark = w.create<O_RECORD_NUEVO>(0, 0)) mark->porcentaje = 100;
  // The snapshot comes last so that it holds the finished screen; a practice completion takes
  // none.
  if (practice) g.save = 0;
  else w.writeSnapshot(kCompletionSnapshot);
}

void O_LEVEL_COMPLETED::onStep() {
  if (world().input().button(MouseButton::Left).held) showInterstitial(world());
}

void O_LEVEL_COMPLETED::onEndStep() {
  // The pending check keeps the exit from running again before the room changes. With audio off no
  // jingle is started here, so the screen does not wait for one.
  if (soundPlaying(world(), music::kCompletionJingle) || world().roomChangePending()) return;
  Globals& g = globalsOf(world());
  g.nivelentra = 0;
  saveProfile(world());
  leaveTo(world(), g.roomexit);
  g.save = 0;
}

void endUserLevel(World& world) {
  Globals& g = globalsOf(world);
  // Has to precede creating the screen, whose jingle would otherwise be cut off at once.
  if (Sound* sound = world.services().sound) sound->stopAll();
  // The file was read when the level started; if it has gone since, the level still ends.
  if (Files* files = world.services().files)
    if (auto file = levelFileOf(g.thelevel)) markLevelVerified(*files, *file);
  world.create<O_LEVEL_COMPLETED>(0, 0);
}

}  // namespace voltea
