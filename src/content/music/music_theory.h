#pragma once
// Scales and chords for the composer, in MIDI key numbers.
#include <array>
#include <cstdint>

namespace voltea::music {

enum class Mode { Major, Minor, Dorian, Mixolydian, Phrygian, HarmonicMinor, Lydian };

inline const std::array<int, 7>& scaleSteps(Mode mode) {
  static constexpr std::array<std::array<int, 7>, 7> kSteps = {{
      {0, 2, 4, 5, 7, 9, 11},  // major
      {0, 2, 3, 5, 7, 8, 10},  // natural minor
      {0, 2, 3, 5, 7, 9, 10},  // dorian
      {0, 2, 4, 5, 7, 9, 10},  // mixolydian
      {0, 1, 3, 5, 7, 8, 10},  // phrygian
      {0, 2, 3, 5, 7, 8, 11},  // harmonic minor
      {0, 2, 4, 6, 7, 9, 11},  // lydian
  }};
  return kSteps[static_cast<int>(mode)];
}

// The key of scale degree `degree` (any integer; 7 is the tonic an octave up) above `tonic`.
inline int scaleKey(int tonic, Mode mode, int degree) {
  int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  int index = degree - octave * 7;
  return tonic + 12 * octave + scaleSteps(mode)[index];
}

inline std::uint8_t clampKey(int key) {
  return static_cast<std::uint8_t>(key < 0 ? 0 : (key > 127 ? 127 : key));
}

}  // namespace voltea::music
