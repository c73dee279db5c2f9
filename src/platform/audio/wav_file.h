#pragma once
// Writes PCM as a 16-bit stereo WAV file, for listening to the game's sounds outside it.
#include <string>

#include "platform/audio/pcm.h"

namespace voltea::audio {

// Writes to a temporary name and renames it into place; false (and no file) on any error.
bool writeWav(const std::string& path, const Pcm& pcm);

}  // namespace voltea::audio
