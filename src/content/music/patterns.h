#pragma once
// One-bar rhythm patterns of sixteen steps, by style.
#include <string_view>
#include <vector>

#include "content/music/song_plan.h"

namespace voltea::music {

// A drum line: a General MIDI percussion key and sixteen steps, each '.' (silent), 'o' (ghost),
// 'x' (hit) or 'X' (accent).
struct DrumLine {
  int key;
  std::string_view steps;
};
const std::vector<DrumLine>& drumPattern(DrumStyle style);

// A bass note: start step, length in steps, and its interval above the chord root in scale
// steps (0 root, 2 third, 4 fifth, 7 octave).
struct BassHit {
  int step;
  int length;
  int interval;
};
const std::vector<BassHit>& bassPattern(BassStyle style);

// Rhythm cells of one beat (four steps) or, for long notes, two beats.
struct CellNote {
  int step;
  int length;
};
struct Cell {
  std::vector<CellNote> notes;
  int beats;   // 1 or 2
  int weight;  // how often the lead style picks it
};
const std::vector<Cell>& leadCells(LeadStyle style);
// Fraction of a note's slot that actually sounds (short for staccato styles).
double leadLegato(LeadStyle style);

}  // namespace voltea::music
