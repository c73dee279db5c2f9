#include "content/music/jingles.h"

#include <algorithm>

namespace voltea::music {
namespace {

void keep(Score& score, double start, double length, std::uint8_t channel, int key, int velocity) {
  // Notes stop a little before the end so that their release fits.
  const double limit = score.seconds - 0.25;
  if (start >= limit) return;
  score.notes.push_back({start, std::min(length, limit - start), channel, static_cast<std::uint8_t>(key),
                         static_cast<std::uint8_t>(velocity)});
}

}  // namespace

Score completionJingle(double seconds) {
  Score score;
  score.seconds = seconds;
  score.bpm = 120;
  score.instruments = {{0, 61, 110, 64, 60},    // brass section: the call
                       {1, 56, 100, 80, 60},    // trumpet: the top line
                       {2, 47, 110, 64, 40},    // timpani
                       {kDrumChannel, 0, 100, 64, 40}};
  // Ta-ta-ta-taa, ta-ta-taaaa in C major, over a snare roll into two hits.
  const int call[] = {67, 72, 76, 79};
  for (int i = 0; i < 4; ++i) keep(score, i * 0.15, i == 3 ? 0.45 : 0.14, 1, call[i], 100 + 5 * i);
  keep(score, 1.00, 0.14, 1, 76, 100);
  keep(score, 1.15, 0.14, 1, 79, 105);
  keep(score, 1.30, 2.00, 1, 84, 118);
  for (int key : {48, 55, 60, 64, 67}) keep(score, 1.30, 2.00, 0, key, 96);
  keep(score, 0.45, 0.45, 0, 55, 90);
  keep(score, 0.45, 0.45, 0, 60, 90);
  keep(score, 0.45, 0.5, 2, 43, 110);
  keep(score, 1.30, 1.2, 2, 36, 120);
  for (int i = 0; i < 6; ++i) keep(score, i * 0.075, 0.05, kDrumChannel, 38, 60 + 8 * i);
  keep(score, 0.45, 0.1, kDrumChannel, 49, 110);
  keep(score, 0.45, 0.1, kDrumChannel, 36, 115);
  keep(score, 1.30, 0.1, kDrumChannel, 57, 120);
  keep(score, 1.30, 0.1, kDrumChannel, 36, 120);
  return score;
}

Score levelSelectJingle(double seconds) {
  Score score;
  score.seconds = seconds;
  score.bpm = 160;
  score.instruments = {{0, 9, 110, 74, 70},    // glockenspiel sparkle
                       {1, 89, 90, 54, 80},    // warm pad swell
                       {kDrumChannel, 0, 90, 64, 60}};
  // A rising E major arpeggio into a held chord; the pad opens underneath.
  const int run[] = {64, 68, 71, 76, 80, 83, 88};
  for (int i = 0; i < 7; ++i) keep(score, i * 0.065, 0.5, 0, run[i], 80 + 5 * i);
  for (int key : {52, 59, 64, 68}) keep(score, 0.0, 1.1, 1, key, 70);
  keep(score, 0.46, 0.7, 0, 92, 112);
  keep(score, 0.46, 0.1, kDrumChannel, 55, 80);  // splash
  keep(score, 0.46, 0.1, kDrumChannel, 81, 70);  // open triangle
  return score;
}

}  // namespace voltea::music
