// Rendering through FluidSynth and the noise synthesiser: sounds come out at exactly their
// catalogue length, sound like music throughout, and loops join without a gap.
#include <gtest/gtest.h>

#include "content/music/game_sound_book.h"
#include "audio_measure.h"
#include "content/music/composer.h"
#include "content/music/song_plan.h"
#include "content/music/sound_catalogue.h"
#include "platform/audio/noise_effects.h"
#include "platform/audio/score_player.h"
#include "platform/audio/sound_renderer.h"
#include "platform/audio/soundfont.h"

namespace voltea::audio {
namespace {

using testing::clippedSamples;
using testing::rmsDb;

// Each test renders through a SynthPool opened on the real soundfont, either whole with
// renderSound or block by block with a ScorePlayer that takes its synth from the pool. Rendered
// audio is interleaved 16-bit samples, so sizes and offsets given to rmsDb count samples, while
// frames() and render() count frames. The soundfont is checked once before the tests, because a
// pool without one still renders the right length, but as silence.
class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_FALSE(defaultSoundfontPath().empty()) << "timgm6mb-soundfont is missing"; }
  SynthPool pool{kDefaultRate, defaultSoundfontPath()};
};

TEST_F(RenderTest, SoundsAreMusicFromStartToEndAtTheirExactLength) {
  for (const char* name : {"KOV_SONG_02", "Candy_Factory", "WINNER", "level_selection"}) {
    SCOPED_TRACE(name);
    std::optional<Pcm> pcm = renderSound(music::gameSoundBook(), name, pool);
    ASSERT_TRUE(pcm.has_value());
    const double seconds = music::findSound(name)->seconds;
    EXPECT_EQ(static_cast<std::int64_t>(pcm->frames()), framesFor(seconds, kDefaultRate));
    EXPECT_GT(rmsDb(pcm->samples, 0, pcm->samples.size()), -30.0);
    // Fewer than one sample in a thousand may clip, so a stray peak passes but a mix that is too
    // loud does not.
    EXPECT_LT(clippedSamples(pcm->samples), pcm->samples.size() / 1000);
    // Every half second but the last carries sound: no long silences inside a song.
    const std::size_t window = kDefaultRate / 2 * kChannels;
    // The bound needs two whole windows from `at`, which leaves the fading end out. A 3 s sound
    // has six windows, and the five starting at 0 to 2.0 s are measured.
    for (std::size_t at = 0; at + 2 * window <= pcm->samples.size(); at += window) {
      EXPECT_GT(rmsDb(pcm->samples, at, at + window), -45.0) << "silent near " << at / kChannels / double(kDefaultRate) << " s";
    }
    // The last frames fade to silence rather than stopping with a click.
    EXPECT_LT(std::abs(pcm->samples.back()), 200);
  }
}

TEST_F(RenderTest, ALoopKeepsPlayingAcrossItsJoin) {
  // A short loop made from a real plan, so that the test stays quick.
  const music::Score loop = music::composeSong(*music::findSongPlan("sound7"), 4.0, true);
  ScorePlayer player(loop, true, pool.take());
  // Ten seconds of a 4 s loop cover the joins at 4 s and 8 s, with 2 s to spare after the second.
  std::vector<std::int16_t> out(static_cast<std::size_t>(kDefaultRate) * 10 * kChannels);
  // A looped player has no end, so it must fill the whole request; a short count would mean that
  // it stopped at a join.
  ASSERT_EQ(player.render(out.data(), out.size() / kChannels), out.size() / kChannels);
  const std::size_t quarter = kDefaultRate / 4 * kChannels;
  for (double join : {4.0, 8.0}) {
    const std::size_t at = static_cast<std::size_t>(join * kDefaultRate) * kChannels;
    EXPECT_GT(rmsDb(out, at - quarter, at), -40.0);
    EXPECT_GT(rmsDb(out, at, at + quarter), -40.0);
  }
}

TEST_F(RenderTest, AStreamEndsAtTheSameFrameWhateverTheBlockSize) {
  const music::Score score = *music::composeSound("WINNER");
  const std::int64_t expected = framesFor(score.seconds, kDefaultRate);
  // At 44100 frames a second the 3 s jingle has 132300 frames, which none of these sizes divides:
  // the last blocks hold 12, 210 and 1228 frames. A player that rounded its end up to a whole
  // block would fail.
  for (std::size_t block : {64u, 777u, 4096u}) {
    ScorePlayer player(score, false, pool.take());
    std::vector<std::int16_t> out(block * kChannels);
    std::int64_t total = 0;
    // A return of 0 marks the end, which is reached only because the player was made with looping
    // off.
    for (std::size_t n; (n = player.render(out.data(), block)) > 0;) total += static_cast<std::int64_t>(n);
    EXPECT_EQ(total, expected) << "block " << block;
  }
}

TEST(RenderWithoutSoundfont, GivesSilenceOfTheRightLength) {
  SynthPool pool(kDefaultRate, "/nonexistent/none.sf2");
  std::optional<Pcm> pcm = renderSound(music::gameSoundBook(), "WINNER", pool);
  ASSERT_TRUE(pcm.has_value());
  EXPECT_EQ(static_cast<std::int64_t>(pcm->frames()), framesFor(3.0, kDefaultRate));
  EXPECT_LT(rmsDb(pcm->samples, 0, pcm->samples.size()), -90.0);
  // An empty result is kept for unknown names; a missing soundfont still gives a value.
  EXPECT_FALSE(renderSound(music::gameSoundBook(), "no_such_sound", pool).has_value());
}

TEST(Explosion, IsAShortLoudBurstThatDiesAway) {
  const Pcm pcm = explosion(0.8, kDefaultRate);
  // 0.8 s at 44100 frames a second.
  EXPECT_EQ(pcm.frames(), 35280u);
  const std::size_t tenth = kDefaultRate / 10 * kChannels;
  EXPECT_GT(rmsDb(pcm.samples, 0, tenth), -15.0);
  EXPECT_LT(rmsDb(pcm.samples, pcm.samples.size() - tenth, pcm.samples.size()), -35.0);
  EXPECT_EQ(pcm.samples, explosion(0.8, kDefaultRate).samples);  // the same every time
}

}  // namespace
}  // namespace voltea::audio
