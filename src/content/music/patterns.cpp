/*
 * Holds the rhythm tables for drums, bass and lead, and hands one out by reference for the style
 * asked for. The first call of each table function builds the tables of all its styles, and they
 * last until the program ends, so a caller may keep the reference. Drum and bass tables cover one
 * bar of sixteen steps; lead cells cover one or two beats of four steps and are strung together by
 * weight.
 */
#include "content/music/patterns.h"

namespace voltea::music {
namespace {

constexpr int kKick = 36, kSnare = 38, kClap = 39, kClosedHat = 42, kOpenHat = 46, kRide = 51,
              kSideStick = 37, kShaker = 70;

}  // namespace

// A character's position in a string is its step, so every string needs sixteen characters:
// "X...X...X...X..." strikes on steps 0, 4, 8 and 12. Lines of one style sound together, as in
// kDisco, where the ghosted closed hat and the open hat share steps 2, 6, 10 and 14.
const std::vector<DrumLine>& drumPattern(DrumStyle style) {
  static const std::vector<DrumLine> kFourOnFloor = {
      {kKick, "X...X...X...X..."}, {kSnare, "....X.......X..."}, {kClosedHat, "..x...x...x...x."}};
  static const std::vector<DrumLine> kDisco = {{kKick, "X...X...X...X..."},
                                               {kClap, "....X.......X..."},
                                               {kClosedHat, "x.o.x.o.x.o.x.o."},
                                               {kOpenHat, "..x...x...x...x."}};
  static const std::vector<DrumLine> kBreakbeat = {
      {kKick, "X.....x...x....."}, {kSnare, "....X..o.o..X..o"}, {kClosedHat, "x.x.x.x.x.x.x.x."}};
  // The only snare hit falls on step 8, where most of the other styles put theirs on 4 and 12, so
  // the beat feels half as fast at the same tempo.
  static const std::vector<DrumLine> kHalfTime = {
      {kKick, "X.........x....."}, {kSnare, "........X......."}, {kClosedHat, "x.x.x.x.x.x.x.x."}};
  static const std::vector<DrumLine> kDrumAndBass = {
      {kKick, "X......x..X....."}, {kSnare, "....X..o....X..o"}, {kClosedHat, "xoxoxoxoxoxoxoxo"}};
  static const std::vector<DrumLine> kShuffle = {
      {kKick, "X.......X.x....."}, {kSnare, "....X.......X..."}, {kRide, "x.x.x.x.x.x.x.x."}};
  static const std::vector<DrumLine> kMarch = {
      {kKick, "X.......X......."}, {kSnare, "x.oox.o.x.oox.oo"}, {kShaker, "..x...x...x...x."}};
  static const std::vector<DrumLine> kSparse = {
      {kKick, "X.......x......."}, {kSideStick, "........x......."}, {kRide, "x...x...x...x..."}};
  switch (style) {
    case DrumStyle::FourOnFloor: return kFourOnFloor;
    case DrumStyle::Disco: return kDisco;
    case DrumStyle::Breakbeat: return kBreakbeat;
    case DrumStyle::HalfTime: return kHalfTime;
    case DrumStyle::DrumAndBass: return kDrumAndBass;
    case DrumStyle::Shuffle: return kShuffle;
    case DrumStyle::March: return kMarch;
    case DrumStyle::Sparse: return kSparse;
  }
  // Reached only by a value outside the enum; the caller still gets a usable table.
  return kFourOnFloor;
}

// In each table a note ends no later than the next one starts, and the last ends exactly on step
// 16. The bass therefore plays one note at a time and never hangs over into the next bar's chord.
const std::vector<BassHit>& bassPattern(BassStyle style) {
  static const std::vector<BassHit> kRootEighths = {{0, 2, 0}, {2, 2, 0}, {4, 2, 0},  {6, 2, 0},
                                                    {8, 2, 0}, {10, 2, 0}, {12, 2, 0}, {14, 2, 4}};
  static const std::vector<BassHit> kOctaves = {{0, 2, 0}, {2, 2, 7}, {4, 2, 0},  {6, 2, 7},
                                                {8, 2, 0}, {10, 2, 7}, {12, 2, 0}, {14, 2, 7}};
  static const std::vector<BassHit> kOffbeat = {{2, 2, 0}, {6, 2, 0}, {10, 2, 0}, {14, 2, 4}};
  // Starts on steps 3 and 6 fall between the beats at 4 and 8. The third note ends at 8, which
  // leaves steps 8 and 9 silent before the entry on 10.
  static const std::vector<BassHit> kSyncopated = {{0, 3, 0}, {3, 3, 0}, {6, 2, 4},
                                                   {10, 2, 7}, {12, 2, 4}, {14, 2, 2}};
  static const std::vector<BassHit> kWalking = {{0, 4, 0}, {4, 4, 2}, {8, 4, 4}, {12, 4, 5}};
  static const std::vector<BassHit> kSustained = {{0, 8, 0}, {8, 8, 4}};
  static const std::vector<BassHit> kPulse16 = {
      {0, 1, 0},  {1, 1, 0},  {2, 1, 0},  {3, 1, 0},  {4, 1, 0},  {5, 1, 0},  {6, 1, 7},  {7, 1, 0},
      {8, 1, 0},  {9, 1, 0},  {10, 1, 0}, {11, 1, 0}, {12, 1, 4}, {13, 1, 4}, {14, 1, 7}, {15, 1, 4}};
  switch (style) {
    case BassStyle::RootEighths: return kRootEighths;
    case BassStyle::Octaves: return kOctaves;
    case BassStyle::Offbeat: return kOffbeat;
    case BassStyle::Syncopated: return kSyncopated;
    case BassStyle::Walking: return kWalking;
    case BassStyle::Sustained: return kSustained;
    case BassStyle::Pulse16: return kPulse16;
  }
  return kRootEighths;
}

const std::vector<Cell>& leadCells(LeadStyle style) {
  // quarter, two eighths, dotted eighth and sixteenth, rest and eighth, four sixteenths,
  // half note, rest
  const Cell q{{{0, 4}}, 1, 0}, ee{{{0, 2}, {2, 2}}, 1, 0}, ds{{{0, 3}, {3, 1}}, 1, 0},
      re{{{2, 2}}, 1, 0}, ssss{{{0, 1}, {1, 1}, {2, 1}, {3, 1}}, 1, 0}, h{{{0, 8}}, 2, 0},
      r{{}, 1, 0};
  // Takes the cell by value, so one shape can carry a different weight in each style; the 0 in the
  // shapes above is only a placeholder. Weights are relative within a list: those of kFlowing add
  // up to 11, which gives the two eighths a share of 4 in 11.
  auto weighted = [](Cell cell, int weight) {
    cell.weight = weight;
    return cell;
  };
  static const std::vector<Cell> kFlowing = {weighted(q, 3), weighted(ee, 4), weighted(ds, 2),
                                             weighted(h, 1), weighted(re, 1)};
  static const std::vector<Cell> kStaccato = {weighted(ee, 4), weighted(ssss, 1), weighted(re, 3),
                                              weighted(q, 1), weighted(ds, 2)};
  static const std::vector<Cell> kRiff = {weighted(ssss, 2), weighted(ee, 3), weighted(ds, 2),
                                          weighted(re, 2)};
  static const std::vector<Cell> kSoaring = {weighted(h, 3), weighted(q, 3), weighted(ee, 1)};
  static const std::vector<Cell> kSparse = {weighted(h, 2), weighted(q, 2), weighted(r, 3),
                                            weighted(re, 1)};
  switch (style) {
    case LeadStyle::Flowing: return kFlowing;
    case LeadStyle::Staccato: return kStaccato;
    case LeadStyle::Riff: return kRiff;
    case LeadStyle::Soaring: return kSoaring;
    case LeadStyle::Sparse: return kSparse;
  }
  return kFlowing;
}

// A four-step note sounds for 2 steps in Staccato, 2.8 in Riff and 3.8 in the other styles.
double leadLegato(LeadStyle style) {
  switch (style) {
    case LeadStyle::Staccato: return 0.5;
    case LeadStyle::Riff: return 0.7;
    default: return 0.95;
  }
}

}  // namespace voltea::music
