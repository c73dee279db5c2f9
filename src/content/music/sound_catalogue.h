#pragma once
// Every sound the game names, with how long one play of it lasts. The headless backend times
// "is it playing" from these lengths and the renderers cut their output to exactly them.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace voltea::music {

enum class SoundKind {
  LevelSong,    // one per built-in level, played once (the editor's five songs are among them)
  MusicLoop,    // menu, practice and credits tunes, composed to loop without a seam
  Jingle,       // short note-based cues: completion, level selection
  NoiseEffect,  // synthesised directly, not from notes: the death explosion
};

struct SoundInfo {
  std::string_view name;
  double seconds;  // one play; one cycle of a loop
  bool looped;     // meant to be played looped
  SoundKind kind;
  int level;       // built-in level 1 to 31 for level songs, else 0
};

inline constexpr std::string_view kMenuMusic = "sound7";
inline constexpr std::string_view kPracticeMusic = "PRACTCA";
inline constexpr std::string_view kDeathSound = "DEADTH";
inline constexpr std::string_view kCompletionJingle = "WINNER";
inline constexpr std::string_view kLevelSelectSound = "level_selection";
// The credits screen's song has no name of its own in the game's data; this is it.
inline constexpr std::string_view kCreditsSong = "creditos";

inline constexpr int kLevelCount = 31;

// Every sound, level songs first in level order.
const std::vector<SoundInfo>& soundCatalogue();
// The entry for `name`, or nullptr.
const SoundInfo* findSound(std::string_view name);
// The song of built-in level 1 to 31, or "" for any other number.
std::string_view levelSongName(int level);
// How long built-in level 1 to 31 runs at 30 frames per second: the progress bar fills in
// 1 / increment steps. 0 for any other number.
double levelSeconds(int level);
// The progress bar's fill increment per step at 30 frames per second for level 1 to 31.
double levelFillIncrement30(int level);
// Name -> seconds of every sound, as the headless backend takes it.
std::unordered_map<std::string, double> soundLengths();

}  // namespace voltea::music
