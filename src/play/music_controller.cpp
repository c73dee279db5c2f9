/*
 * Picks one tune at room start from two globals: save above or below 0 means practice, otherwise
 * nivelentra 0 means the menu and other values a level. Competing tunes are stopped before the
 * chosen one starts, and a menu or practice tune already playing runs on.
 */
#include "play/music_controller.h"

#include <string>

#include "content/music/sound_catalogue.h"
#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "play/speed_tables.h"
#include "shell/globals.h"

namespace voltea {

namespace {
void stopLevelSongs(Sound& sound) {
  for (int level = 1; level <= music::kLevelCount; ++level) sound.stop(std::string(music::levelSongName(level)));
}
}  // namespace

void C_MUSICA_XD::onRoomStart() {
  Globals& g = globalsOf(world());
  Sound* sound = world().services().sound;
  const std::string menu(music::kMenuMusic), practice(music::kPracticeMusic);
  if (same(g.save, 0) && same(g.nivelentra, 0)) {
    // Set before the sound test, so the menu speed applies even without a sound service.
    g.velocidad = 0;
    if (!sound) return;
    stopLevelSongs(*sound);
    sound->stop(practice);
    if (!sound->isPlaying(menu)) sound->play(menu, true);
  } else if (same(g.save, 0)) {
    if (!sound) return;
    sound->stop(menu);
    sound->stop(practice);  // a normal run never has the practice tune under its song
    stopLevelSongs(*sound);
    int level = truncatedTo<int>(g.nivelentra).value_or(0);
    // A fractional value such as 2.5 truncates to 2, fails the equality and starts no song.
    if (level >= 1 && level <= music::kLevelCount && level == g.nivelentra) {
      std::string song(music::levelSongName(level));
      if (!sound->isPlaying(song)) sound->play(song, false);
    }
  } else {
    if (!sound) return;
    sound->stop(menu);
    stopLevelSongs(*sound);
    if (!sound->isPlaying(practice)) sound->play(practice, true);
  }
}

}  // namespace voltea
