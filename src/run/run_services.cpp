/*
 * Helpers that reach adverts and sound through the world's services, doing nothing where the
 * service is null, and that flip gravity or change room.
 */
#include "run/run_services.h"

#include <string>

#include "platform/engine/world.h"
#include "play/speed_tables.h"
#include "shell/globals.h"

namespace voltea {

void loadInterstitial(World& world) {
  if (Adverts* ads = world.services().adverts) ads->load();
}

void showInterstitial(World& world) {
  if (Adverts* ads = world.services().adverts) {
    ads->load();
    ads->show();
  }
}

void stopSound(World& world, std::string_view name) {
  if (Sound* sound = world.services().sound) sound->stop(std::string(name));
}

void playSoundOnce(World& world, std::string_view name) {
  if (Sound* sound = world.services().sound) sound->play(std::string(name), false);
}

// Without a sound service the answer is false, as for a silent sound.
bool soundPlaying(World& world, std::string_view name) {
  Sound* sound = world.services().sound;
  return sound && sound->isPlaying(std::string(name));
}

void pauseAllSounds(World& world) {
  if (Sound* sound = world.services().sound) sound->pauseAll();
}

void resumeAllSounds(World& world) {
  if (Sound* sound = world.services().sound) sound->resumeAll();
}

// Leaves grav at 0 or 1: 0 becomes 1, and whatever does not match 0 becomes 0.
void flipGravity(World& world) {
  Globals& g = globalsOf(world);
  g.grav = same(g.grav, 0) ? 1 : 0;
}

// A number that is no valid room leads to the main menu instead.
void leaveTo(World& world, int room) {
  world.gotoRoom(world.rooms().valid(room) ? room : world.rooms().find(kMainMenuRoom));
}

}  // namespace voltea
