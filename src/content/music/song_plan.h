#pragma once
// The musical character of each song: kept as data, one row per song. The composer turns a
// plan and a length into notes; melodies come from a seed derived from the song's name.
#include <array>
#include <cstdint>
#include <string_view>

#include "content/music/music_theory.h"

namespace voltea::music {

enum class DrumStyle { FourOnFloor, Disco, Breakbeat, HalfTime, DrumAndBass, Shuffle, March, Sparse };
enum class BassStyle { RootEighths, Octaves, Offbeat, Syncopated, Walking, Sustained, Pulse16 };
enum class LeadStyle { Flowing, Staccato, Riff, Soaring, Sparse };

inline constexpr std::uint8_t kNoInstrument = 255;

struct SongPlan {
  std::string_view name;
  double bpm;       // nominal; the composer stretches it slightly to fit the length
  int tonic;        // MIDI key of the melody's tonic
  Mode mode;
  std::array<std::int8_t, 4> verse;   // chord per bar, as scale degrees 0 to 6
  std::array<std::int8_t, 4> chorus;
  DrumStyle drums;
  BassStyle bass;
  LeadStyle lead;
  std::uint8_t leadProgram;  // General MIDI programs, 0-based
  std::uint8_t padProgram;
  std::uint8_t bassProgram;
  std::uint8_t arpProgram;   // kNoInstrument: no arpeggio
  bool swing;
};

// The plan of a note-based song or loop, or nullptr (jingles and effects have none).
const SongPlan* findSongPlan(std::string_view name);

}  // namespace voltea::music
