// The sound catalogue and the composer: every sound the game names exists with a sensible
// length, each level song is about as long as its level, and the songs are all different.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/music/composer.h"
#include "content/music/sound_catalogue.h"

namespace voltea::music {
namespace {

// The order carries meaning: the song at index i belongs to level i + 1, and kFill30 below is
// indexed the same way. The tests look these names up in the catalogue, compare their lengths with
// the level times worked out from kFill30, then compose each one and check its notes. A song added
// or moved here needs the same change in kFill30 and in the loops that run to 31.
const std::vector<std::string> kLevelSongs = {
    "Candy_Factory",  "life",           "Electrodinamix_2", "Frozen_Heart",   "GoodBye",
    "JEX_SONG_01",    "JEX_SONG_02",    "JEX_SONG_03",      "KOV_SONG_01",    "KOV_SONG_02",
    "KOV_SONG_03",    "TELVO_SONG_01",  "TELVO_SONG_02",    "TELVO_SONG_03",  "TELVO_SONG_04",
    "TELVO_SONG_05",  "WENDOL_SONG_01", "WENDOL_SONG_02",   "WENDOL_SONG_03", "WENDOL_SONG_04",
    "WENDOL_SONG_05", "DORLAN_SONG_01", "DORLAN_SONG_02",   "DORLAN_SONG_03", "DORLAN_SONG_04",
    "DORLAN_SONG_05", "WINNER_SONG_01", "WINNER_SONG_02",   "WINNER_SONG_03", "WINNER_SONG_04",
    "WINNER_SONG_05",
};

// The progress bar's fill per step at 30 fps, level 1 to 31: a level lasts 1 / increment steps.
const double kFill30[] = {0.0014738, 0.00109, 0.00102, 0.001312, 0.00068, 0.0014,  0.00102, 0.00152,
                          0.00168,   0.00216, 0.00102, 0.001276, 0.00138, 0.00124, 0.0014,  0.00115,
                          0.00102,   0.00124, 0.00118, 0.00112,  0.00109, 0.00152, 0.00178, 0.00166,
                          0.00146,   0.0016,  0.00142, 0.00176,  0.0011,  0.00122, 0.00114};

// The 31 level songs and six other sounds, 37 in all. The catalogue's size is compared with this
// list, so a new sound must be added here too.
std::vector<std::string> allNames() {
  std::vector<std::string> names = kLevelSongs;
  for (auto n : {kMenuMusic, kPracticeMusic, kDeathSound, kCompletionJingle, kLevelSelectSound, kCreditsSong}) {
    names.emplace_back(n);
  }
  return names;
}

// Copies the notes of one channel in score order, so front() is the channel's first note in the
// score and the first 24 are its opening.
std::vector<Note> channelNotes(const Score& score, int channel) {
  std::vector<Note> notes;
  for (const Note& n : score.notes) {
    if (n.channel == channel) notes.push_back(n);
  }
  return notes;
}

TEST(SoundCatalogue, EverySoundTheGameNamesExistsWithItsUse) {
  struct Expect {
    std::string_view name;
    bool looped;
    SoundKind kind;
  };
  // These are the sounds outside the level songs, where the looped flag and the kind vary; level
  // songs share one kind and are checked in the loop below.
  const Expect others[] = {{"sound7", true, SoundKind::MusicLoop},   {"PRACTCA", true, SoundKind::MusicLoop},
                           {kCreditsSong, true, SoundKind::MusicLoop}, {"WINNER", false, SoundKind::Jingle},
                           {"level_selection", false, SoundKind::Jingle}, {"DEADTH", false, SoundKind::NoiseEffect}};
  for (const Expect& e : others) {
    const SoundInfo* info = findSound(e.name);
    ASSERT_NE(info, nullptr) << e.name;
    EXPECT_EQ(info->looped, e.looped) << e.name;
    EXPECT_EQ(info->kind, e.kind) << e.name;
  }
  for (int level = 1; level <= 31; ++level) {
    const std::string& name = kLevelSongs[level - 1];
    EXPECT_EQ(levelSongName(level), name);
    const SoundInfo* info = findSound(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->kind, SoundKind::LevelSong);
    EXPECT_EQ(info->level, level);
    EXPECT_FALSE(info->looped);
  }
  // Levels count from 1 to 31, and a number just outside either end gives an empty name rather
  // than a neighbour's song.
  EXPECT_EQ(levelSongName(0), "");
  EXPECT_EQ(levelSongName(32), "");
  EXPECT_EQ(findSound("no_such_sound"), nullptr);
  // The lookups above prove that no expected name is absent; the equal counts also catch an entry
  // that nobody listed.
  EXPECT_EQ(soundCatalogue().size(), allNames().size());
  EXPECT_EQ(soundLengths().size(), allNames().size());
}

TEST(SoundCatalogue, EditorSongsAreTheFirstFiveLevelSongs) {
  const std::string editor[] = {"Candy_Factory", "life", "Electrodinamix_2", "Frozen_Heart", "GoodBye"};
  for (int i = 0; i < 5; ++i) {
    const SoundInfo* info = findSound(editor[i]);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->level, i + 1);
  }
}

TEST(SoundCatalogue, LevelSongsLastAsLongAsTheirLevel) {
  for (int level = 1; level <= 31; ++level) {
    // A fill of 0.0014738 per step needs about 678.5 steps, which at 30 steps a second is 22.6 s
    // for level 1. The song may then differ by a tenth, about 2.3 s either way.
    const double levelSeconds = 1.0 / kFill30[level - 1] / 30.0;
    const SoundInfo* info = findSound(kLevelSongs[level - 1]);
    ASSERT_NE(info, nullptr);
    EXPECT_NEAR(info->seconds, levelSeconds, 0.1 * levelSeconds) << info->name;
  }
}

TEST(SoundCatalogue, CuesHaveTheirLengths) {
  EXPECT_NEAR(findSound("WINNER")->seconds, 3.0, 0.5);
  EXPECT_LT(findSound("DEADTH")->seconds, 1.0);
  EXPECT_GT(findSound("DEADTH")->seconds, 0.3);
  // The level-select cue should be over by the time the 41-frame fade opens the level.
  EXPECT_LE(findSound("level_selection")->seconds, 41.0 / 30.0);
  for (auto loop : {kMenuMusic, kPracticeMusic, kCreditsSong}) EXPECT_GE(findSound(loop)->seconds, 15.0) << loop;
}

TEST(Composer, EveryScoreIsPlayableAndFillsItsLength) {
  // Checks stop at the first bad note of a sound, since ASSERT leaves the whole test; SCOPED_TRACE
  // adds the sound's name to the failure.
  for (const std::string& name : allNames()) {
    SCOPED_TRACE(name);
    std::optional<Score> score = composeSound(name);
    ASSERT_TRUE(score.has_value());
    const SoundInfo* info = findSound(name);
    EXPECT_DOUBLE_EQ(score->seconds, info->seconds);
    EXPECT_EQ(score->looped, info->looped);
    // A noise effect has no notes to play, so its score carries only the length and the loop flag,
    // and the note checks are skipped.
    if (info->kind == SoundKind::NoiseEffect) {
      EXPECT_TRUE(score->notes.empty());
      continue;
    }
    ASSERT_FALSE(score->notes.empty());
    std::set<int> channels;
    // Gathers the channels that have an instrument, so that each note can be checked against them.
    for (const Instrument& i : score->instruments) channels.insert(i.channel);
    double lastEnd = 0.0;
    for (const Note& n : score->notes) {
      ASSERT_GE(n.start, 0.0);
      ASSERT_GT(n.length, 0.0);
      ASSERT_LE(n.start + n.length, score->seconds + 1e-9);  // loops join only if nothing runs over
      ASSERT_TRUE(channels.count(n.channel)) << "note on a channel without an instrument";
      ASSERT_LE(n.key, 127);
      // In MIDI a note-on with velocity 0 means note-off, so a playable note needs at least 1.
      ASSERT_GE(n.velocity, 1);
      ASSERT_LE(n.velocity, 127);
      // The note that ends last need not be the last in the list, since a long note may start
      // early, so the maximum is kept over all of them.
      lastEnd = std::max(lastEnd, n.start + n.length);
    }
    EXPECT_LT(score->notes.front().start, 0.5);
    // Music to the end, not a short tune followed by silence.
    EXPECT_GT(lastEnd, score->seconds - (info->kind == SoundKind::Jingle ? 0.5 : 2.5));
  }
}

TEST(Composer, SongsHaveDrumsBassAndAMelody) {
  for (const SoundInfo& info : soundCatalogue()) {
    // Jingles and noise effects are too short or have no notes, so only level songs and loops must
    // have a full band.
    if (info.kind != SoundKind::LevelSong && info.kind != SoundKind::MusicLoop) continue;
    SCOPED_TRACE(std::string(info.name));
    const Score score = *composeSound(info.name);
    EXPECT_GT(channelNotes(score, kDrumChannel).size(), 20u);
    EXPECT_GT(channelNotes(score, 2).size(), 8u);   // bass
    EXPECT_GT(channelNotes(score, 0).size(), 16u);  // lead
    EXPECT_GT(score.bpm, 60.0);
    EXPECT_LT(score.bpm, 200.0);
  }
}

TEST(Composer, IsDeterministic) {
  for (const std::string name : {"Candy_Factory", "sound7", "WINNER"}) {
    const Score a = *composeSound(name), b = *composeSound(name);
    // Must hold before the loop, which uses one index for both scores.
    ASSERT_EQ(a.notes.size(), b.notes.size());
    for (std::size_t i = 0; i < a.notes.size(); ++i) {
      EXPECT_EQ(a.notes[i].start, b.notes[i].start);
      EXPECT_EQ(a.notes[i].key, b.notes[i].key);
    }
  }
}

// Two songs are told apart by their tempo, key, sound and tune: no two may share all of
// them, and no two may share the melody itself.
TEST(Composer, EverySongIsDifferent) {
  // What two songs are compared by. The melody is compared as a whole sequence, and the character
  // as a whole tuple, so two songs may share a tempo or a key as long as another part differs.
  struct Print {
    std::string name;
    std::vector<int> melody;  // the first 24 lead keys
    std::tuple<long, int, int> character;
  };
  std::vector<Print> prints;
  for (const SoundInfo& info : soundCatalogue()) {
    if (info.kind != SoundKind::LevelSong && info.kind != SoundKind::MusicLoop) continue;
    const Score score = *composeSound(info.name);
    Print p{std::string(info.name), {}, {}};
    for (const Note& n : channelNotes(score, 0)) {
      // The cap keeps the opening only, so two songs that start alike count as the same even if
      // they part later.
      if (p.melody.size() < 24) p.melody.push_back(n.key);
    }
    // The tempo is rounded to whole beats, so 120.2 and 119.8 bpm count as equal. The first bass
    // key modulo 12 drops the octave: keys 36 and 48 both give 0. Calling front() needs a note on
    // channel 2, which SongsHaveDrumsBassAndAMelody requires of these same sounds.
    p.character = {std::lround(score.bpm), score.instruments[0].program, channelNotes(score, 2).front().key % 12};
    prints.push_back(std::move(p));
  }
  for (std::size_t i = 0; i < prints.size(); ++i) {
    // Starting at i + 1 compares each pair once and no song with itself.
    for (std::size_t j = i + 1; j < prints.size(); ++j) {
      EXPECT_NE(prints[i].melody, prints[j].melody) << prints[i].name << " / " << prints[j].name;
      EXPECT_NE(prints[i].character, prints[j].character) << prints[i].name << " / " << prints[j].name;
    }
  }
}

TEST(Composer, LoopsJoinOnTheBeat) {
  // A loop's length is a whole number of bars, so its repeat lands on a downbeat.
  for (auto name : {kMenuMusic, kPracticeMusic, kCreditsSong}) {
    const Score score = *composeSound(name);
    // A bar is four beats of 60 / bpm seconds, hence 240 / bpm. At 120 bpm a bar lasts 2 s, so a
    // 16 s loop would be 8 bars.
    const double bars = score.seconds / (240.0 / score.bpm);
    EXPECT_NEAR(bars, std::round(bars), 1e-6) << name;
  }
}

}  // namespace
}  // namespace voltea::music
