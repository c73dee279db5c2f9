#pragma once
// Note data of one sound, as the composer produces it and the renderers play it.
#include <cstdint>
#include <vector>

namespace voltea::music {

inline constexpr std::uint8_t kDrumChannel = 9;  // General MIDI percussion

// One MIDI channel's set-up: a General MIDI program and its mix.
struct Instrument {
  std::uint8_t channel;
  std::uint8_t program;  // ignored on the drum channel
  std::uint8_t volume;   // controller 7
  std::uint8_t pan;      // controller 10, 64 = centre
  std::uint8_t reverb;   // controller 91
};

struct Note {
  double start;   // seconds from the beginning of the score
  double length;  // seconds
  std::uint8_t channel;
  std::uint8_t key;
  std::uint8_t velocity;
};

// Every note lies within [0, seconds]. A looped score repeats every `seconds`; because no note
// runs past the end, the repeats join without a seam.
struct Score {
  double seconds = 0.0;
  bool looped = false;
  double bpm = 0.0;
  std::vector<Instrument> instruments;
  std::vector<Note> notes;
};

}  // namespace voltea::music
