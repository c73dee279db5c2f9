#pragma once
// Effects synthesised directly rather than played on instruments.
#include "platform/audio/pcm.h"

namespace voltea::audio {

// The death explosion: a low thump under a burst of noise whose brightness falls away.
// Always the same samples for the same length and rate.
Pcm explosion(double seconds, int rate);

}  // namespace voltea::audio
