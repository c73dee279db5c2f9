/*
 * Lists every sound with its length and kind, and answers questions about levels and names. Level
 * lengths are not stored but worked out from the progress bar's fill rates, so music and level end
 * together. The list is built once, on first use, and the lookups and the length map all read that
 * one list.
 */
#include "content/music/sound_catalogue.h"

#include <array>

namespace voltea::music {
namespace {

constexpr std::array<std::string_view, kLevelCount> kLevelSongs = {
    "Candy_Factory",  "life",           "Electrodinamix_2", "Frozen_Heart",   "GoodBye",
    "JEX_SONG_01",    "JEX_SONG_02",    "JEX_SONG_03",      "KOV_SONG_01",    "KOV_SONG_02",
    "KOV_SONG_03",    "TELVO_SONG_01",  "TELVO_SONG_02",    "TELVO_SONG_03",  "TELVO_SONG_04",
    "TELVO_SONG_05",  "WENDOL_SONG_01", "WENDOL_SONG_02",   "WENDOL_SONG_03", "WENDOL_SONG_04",
    "WENDOL_SONG_05", "DORLAN_SONG_01", "DORLAN_SONG_02",   "DORLAN_SONG_03", "DORLAN_SONG_04",
    "DORLAN_SONG_05", "WINNER_SONG_01", "WINNER_SONG_02",   "WINNER_SONG_03", "WINNER_SONG_04",
    "WINNER_SONG_05",
};

// Progress-bar fill per step at 30 fps; a level runs 1 / increment steps.
constexpr std::array<double, kLevelCount> kFill30 = {
    0.0014738, 0.00109, 0.00102, 0.001312, 0.00068, 0.0014,  0.00102, 0.00152,
    0.00168,   0.00216, 0.00102, 0.001276, 0.00138, 0.00124, 0.0014,  0.00115,
    0.00102,   0.00124, 0.00118, 0.00112,  0.00109, 0.00152, 0.00178, 0.00166,
    0.00146,   0.0016,  0.00142, 0.00176,  0.0011,  0.00122, 0.00114,
};

std::vector<SoundInfo> buildCatalogue() {
  std::vector<SoundInfo> all;
  for (int level = 1; level <= kLevelCount; ++level) {
    // Levels count from 1 and the arrays from 0. levelSeconds reads only the fill table; it must
    // not call soundCatalogue(), whose list is still being built at this point.
    all.push_back({kLevelSongs[level - 1], levelSeconds(level), false, SoundKind::LevelSong, level});
  }
  // Each loop's length is sixteen bars of four beats at its plan's tempo: 32 s at 120 bpm, 38.4 s
  // at 100 and 40 s at 96.
  all.push_back({kMenuMusic, 32.0, true, SoundKind::MusicLoop, 0});
  all.push_back({kPracticeMusic, 38.4, true, SoundKind::MusicLoop, 0});
  all.push_back({kCreditsSong, 40.0, true, SoundKind::MusicLoop, 0});
  all.push_back({kCompletionJingle, 3.0, false, SoundKind::Jingle, 0});
  // The level-select fade lasts 41 frames (about 1.37 s); the cue ends just before the level opens.
  all.push_back({kLevelSelectSound, 1.3, false, SoundKind::Jingle, 0});
  all.push_back({kDeathSound, 0.8, false, SoundKind::NoiseEffect, 0});
  return all;
}

}  // namespace

const std::vector<SoundInfo>& soundCatalogue() {
  static const std::vector<SoundInfo> catalogue = buildCatalogue();
  return catalogue;
}

const SoundInfo* findSound(std::string_view name) {
  for (const SoundInfo& info : soundCatalogue()) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

std::string_view levelSongName(int level) {
  if (level < 1 || level > kLevelCount) return {};
  return kLevelSongs[level - 1];
}

double levelFillIncrement30(int level) {
  if (level < 1 || level > kLevelCount) return 0.0;
  return kFill30[level - 1];
}

double levelSeconds(int level) {
  const double increment = levelFillIncrement30(level);
  // An unknown level has increment 0, which must not reach the division.
  if (increment <= 0.0) return 0.0;
  // Level 1 fills 0.0014738 per step, so it takes about 678.5 steps, or 22.6 s. The step count is
  // not rounded.
  return 1.0 / increment / 30.0;
}

std::unordered_map<std::string, double> soundLengths() {
  std::unordered_map<std::string, double> lengths;
  for (const SoundInfo& info : soundCatalogue()) lengths.emplace(std::string(info.name), info.seconds);
  return lengths;
}

}  // namespace voltea::music
