/*
 * Clamps the music and effects levels in the globals to 0..1 and passes them on; without a sound
 * service it does nothing.
 */
#include "run/sound_levels.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "play/speed_tables.h"
#include "shell/globals.h"

namespace voltea {

namespace {

double level(double v) { return v >= 0 ? std::min(v, 1.0) : 0; }  // NaN too counts as 0

}  // namespace

void applySoundLevels(World& world) {
  Sound* sound = world.services().sound;
  if (!sound) return;
  const Globals& g = globalsOf(world);
  // The stored levels stay untouched, so they apply again once mute is off.
  if (same(g.mute, 1)) return sound->setVolume(0, 0);
  sound->setVolume(level(g.musicVolume), level(g.effectsVolume));
}

}  // namespace voltea
