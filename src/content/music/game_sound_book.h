#pragma once
// The game's sounds as the sound backends take them.
#include "platform/audio/sound_book.h"

namespace voltea::music {

const audio::SoundBook& gameSoundBook();

}  // namespace voltea::music
