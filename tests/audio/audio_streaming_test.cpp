// The render worker and the SDL_mixer backend: songs stream to the device while the game
// thread only hands out names, short effects become ready pre-rendered, and without a device
// the backend keeps the same timing as the headless one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "content/music/game_sound_book.h"
#include "audio_measure.h"
#include "content/music/sound_catalogue.h"
#include "platform/audio/music_streamer.h"
#include "platform/audio/soundfont.h"
#include "platform/sdl/sdl_sound.h"

namespace voltea {
namespace {

SdlSoundOptions gameSounds() {
  SdlSoundOptions options;
  options.sounds = &music::gameSoundBook();
  return options;
}

using namespace std::chrono_literals;
using audio::kChannels;

// Waits in small sleeps until `done` holds or `limit` passes.
template <typename F>
bool eventually(F done, std::chrono::milliseconds limit = 20s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

TEST(MusicStreamer, StreamsASongToItsEndAndPrerendersEffects) {
  audio::MusicStreamer streamer(music::gameSoundBook(), audio::kDefaultRate, audio::defaultSoundfontPath(), {"DEADTH", "WINNER"});
  std::shared_ptr<audio::AudioStream> stream = streamer.start("level_selection", false);
  std::vector<std::int16_t> heard;
  std::vector<std::int16_t> block(512 * kChannels);
  ASSERT_TRUE(eventually([&] {
    stream->pull(block.data(), 512);
    heard.insert(heard.end(), block.begin(), block.end());
    return stream->finished();
  }));
  EXPECT_GT(audio::testing::rmsDb(heard, 0, heard.size()), -40.0);
  ASSERT_TRUE(eventually([&] { return streamer.prerendered("WINNER") != nullptr; }));
  EXPECT_EQ(static_cast<std::int64_t>(streamer.prerendered("WINNER")->frames()), audio::framesFor(3.0, audio::kDefaultRate));
  EXPECT_NE(streamer.prerendered("DEADTH"), nullptr);
  EXPECT_EQ(streamer.prerendered("life"), nullptr);  // songs are never rendered whole
}

TEST(MusicStreamer, ALoopNeverFinishesAndACancelledStreamStopsFilling) {
  audio::MusicStreamer streamer(music::gameSoundBook(), audio::kDefaultRate, audio::defaultSoundfontPath(), {});
  auto loop = streamer.start("sound7", true);
  std::vector<std::int16_t> block(1024 * kChannels);
  for (int i = 0; i < 50; ++i) {
    loop->pull(block.data(), 1024);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_FALSE(loop->finished());
  streamer.cancel(loop);
  EXPECT_FALSE(loop->finished());  // a cancelled loop is halted by its owner, not ended
  auto unknown = streamer.start("no_such_sound", false);
  EXPECT_TRUE(eventually([&] { return unknown->finished(); }));
}

class SdlSoundTest : public ::testing::Test {
 protected:
  void useDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlSoundTest, WithoutADeviceSoundsAreTimedLikeTheHeadlessBackend) {
  useDriver("no-such-driver");
  SdlSound sound(gameSounds());
  ASSERT_FALSE(sound.hasDevice());
  sound.play("DEADTH", false);
  sound.play("sound7", true);
  for (int frame = 1; frame < 24; ++frame) sound.advance(1.0 / 30);
  EXPECT_TRUE(sound.isPlaying("DEADTH"));
  sound.advance(1.0 / 30);
  EXPECT_FALSE(sound.isPlaying("DEADTH"));
  sound.pauseAll();
  EXPECT_EQ(sound.pausedNames(), std::vector<std::string>{"sound7"});
  sound.stopAll();
  EXPECT_FALSE(sound.isPlaying("sound7"));
}

TEST_F(SdlSoundTest, PlaysPausesAndStopsOnADevice) {
  useDriver("dummy");
  SdlSound sound(gameSounds());
  ASSERT_TRUE(sound.hasDevice());
  sound.play("KOV_SONG_02", false);
  sound.play("sound7", true);
  sound.play("no_such_sound", false);
  EXPECT_EQ(sound.playingNames(), (std::vector<std::string>{"KOV_SONG_02", "sound7"}));
  sound.pauseAll();
  EXPECT_EQ(sound.pausedNames(), (std::vector<std::string>{"KOV_SONG_02", "sound7"}));
  EXPECT_TRUE(sound.isPlaying("KOV_SONG_02"));
  sound.resumeAll();
  sound.stop("KOV_SONG_02");
  EXPECT_FALSE(sound.isPlaying("KOV_SONG_02"));
  EXPECT_TRUE(sound.isPlaying("sound7"));
  // A cue played once ends by itself, at about its length of real time.
  const auto started = std::chrono::steady_clock::now();
  sound.play("level_selection", false);
  ASSERT_TRUE(eventually([&] {
    sound.advance(0.0);
    return !sound.isPlaying("level_selection");
  }));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GT(took, 1.2);  // not cut short; how late it ends on a busy machine is not this test's
  EXPECT_LT(took, 20.0);
  sound.stopAll();
  EXPECT_TRUE(sound.playingNames().empty());
}

TEST_F(SdlSoundTest, StreamedSongsReachTheDevice) {
  // A file of this process's own: test programs may run side by side.
  const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                    ("voltea_sdl_sound_test-" + std::to_string(::getpid()) + ".raw");
  std::filesystem::remove(out);
  useDriver("disk");
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  auto written = [&] {
    std::ifstream in(out, std::ios::binary);
    std::vector<std::int16_t> samples;
    for (std::int16_t s; in.read(reinterpret_cast<char*>(&s), sizeof s);) samples.push_back(s);
    return samples;
  };
  const std::size_t halfSecond = static_cast<std::size_t>(audio::kDefaultRate) * kChannels / 2;
  bool heard = false;
  {
    SdlSound sound(gameSounds());
    ASSERT_TRUE(sound.hasDevice());
    sound.play("Candy_Factory", false);
    // The device takes its samples in real time; on a busy machine the song may start late,
    // so wait for half a second of it that is not silence rather than for a fixed time.
    heard = eventually([&] {
      std::this_thread::sleep_for(50ms);
      std::vector<std::int16_t> samples = written();
      return samples.size() > halfSecond && audio::testing::rmsDb(samples, 0, samples.size()) > -40.0;
    });
  }
  unsetenv("SDL_DISKAUDIOFILE");
  std::filesystem::remove(out);
  EXPECT_TRUE(heard) << "the song never reached the device";
}

}  // namespace
}  // namespace voltea
