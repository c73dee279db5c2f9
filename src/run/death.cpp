/*
 * Creating the explosion ends the attempt: it halts play, removes the balls and the pause button,
 * records the progress and switches the sound. The end of its animation starts the next attempt,
 * by a room restart when `save` is 0 and otherwise from the checkpoint.
 */
#include "run/death.h"

#include <cmath>
#include <string>

#include "content/music/sound_catalogue.h"
#include "platform/engine/world.h"
#include "play/balls.h"
#include "play/speed_tables.h"
#include "run/pause.h"
#include "run/practice.h"
#include "run/progress.h"
#include "shell/globals.h"

namespace voltea {

void stopDeathStoppedSounds(World& world) {
  Sound* sound = world.services().sound;
  if (!sound) return;
  sound->stop(std::string(music::kDeathSound));
  sound->stop(std::string(music::kMenuMusic));
  for (int level = 1; level <= music::kLevelCount; ++level)
    sound->stop(std::string(music::levelSongName(level)));
}

void P_MUERTE::onCreate() {
  Globals& g = globalsOf(world());
  // A negative speed also stops the progress bar's fill, which grows only from 0 up.
  g.velocidad = -1;
  world().forEach<Ball>([&](Ball& ball) { ball.removeBy(*this); });
  world().destroyAll(O_PAUSE_MODE::kKindNumber);
  Adverts* ads = world().services().adverts;
  bool normal = same(g.save, 0);
  if (normal && ads) ads->load();
  recordDeath();
  sprite = world().sprites().find("S_MUERTE_LOL");
  imageIndex = 0;
  imageSpeed = perFrame(1, g.fraps);
  // Must come before the play below, since the death sound is among those stopped.
  stopDeathStoppedSounds(world());
  if (Sound* sound = world().services().sound; sound && same(g.audio, 0))
    sound->play(std::string(music::kDeathSound), false);
  if (normal) {
    // Counting from 0, six normal-mode deaths raise this to 6 and the seventh shows the advert and
    // starts over.
    if (g.admob >= 6) {
      if (ads) ads->show();
      g.admob = 0;
    } else {
      g.admob += 1;
    }
  }
}

void P_MUERTE::recordDeath() {
  double reached = runProgress(world(), x);
  // The attempt is recorded even at zero progress; only the mark needs more. Rounding down turns
  // 0.999 into 99.
  if (recordAttemptEnd(world(), reached, /*completed=*/false) && reached > 0)
    if (auto* mark = world().create<O_RECORD_NUEVO>(0, 0)) mark->porcentaje = std::floor(reached * 100);
}

void P_MUERTE::onAnimationEnd() {
  imageSpeed = 0;
  Globals& g = globalsOf(world());
  if (same(g.save, 0)) {
    world().restartRoom();
    return;
  }
  beginAttempt(world(), /*showNumber=*/false);
  returnToCheckpoint(world());
}

}  // namespace voltea
