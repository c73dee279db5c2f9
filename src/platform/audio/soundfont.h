#pragma once
// Where the General MIDI soundfont lives on this system.
#include <string>

namespace voltea::audio {

// The TimGM6mb soundfont, or the system's default General MIDI soundfont; "" if neither exists.
std::string defaultSoundfontPath();

}  // namespace voltea::audio
