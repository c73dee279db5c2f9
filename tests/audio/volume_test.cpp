// The sound levels reach what the device plays: rendered through SDL_mixer's disk device, an
// effect at half its level peaks at half, the music level leaves effects alone, a level of 0
// is silence, and songs follow the music level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio_measure.h"
#include "content/music/game_sound_book.h"
#include "content/music/sound_catalogue.h"
#include "platform/audio/pcm.h"
#include "platform/sdl/sdl_sound.h"

namespace voltea {
namespace {

using namespace std::chrono_literals;

class DiskDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // A file of this process's own: test programs may run side by side.
    out_ = std::filesystem::temp_directory_path() / ("voltea_volume_test-" + std::to_string(::getpid()) + ".raw");
    std::filesystem::remove(out_);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove(out_);
  }
  std::vector<std::int16_t> written() const {
    std::ifstream in(out_, std::ios::binary);
    std::vector<std::int16_t> samples;
    for (std::int16_t s; in.read(reinterpret_cast<char*>(&s), sizeof s);) samples.push_back(s);
    return samples;
  }
  // Plays `name` once to its end and returns the loudest sample the device took meanwhile.
  int peakOfOnePlay(SdlSound& sound, const std::string& name) {
    std::size_t from = written().size();
    sound.play(name, false);
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (sound.isPlaying(name) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(20ms);
      sound.advance(0.02);
    }
    std::this_thread::sleep_for(150ms);  // the device's last buffers
    std::vector<std::int16_t> s = written();
    int peak = 0;
    for (std::size_t i = from; i < s.size(); ++i) peak = std::max(peak, std::abs(int(s[i])));
    return peak;
  }

  std::filesystem::path out_;
};

TEST_F(DiskDevice, EffectsFollowTheEffectsLevelOnly) {
  SdlSoundOptions options;
  options.sounds = &music::gameSoundBook();
  SdlSound sound(options);
  ASSERT_TRUE(sound.hasDevice());
  const std::string effect(music::kDeathSound);
  int full = peakOfOnePlay(sound, effect);
  ASSERT_GT(full, 2000) << "the effect was not heard at all";
  sound.setVolume(0, 0.5);
  int half = peakOfOnePlay(sound, effect);
  EXPECT_NEAR(double(half) / full, 0.5, 0.03);
  sound.setVolume(1, 0);
  EXPECT_LT(peakOfOnePlay(sound, effect), 4);
}

TEST_F(DiskDevice, APlayingSongFollowsTheMusicLevelAtOnce) {
  SdlSoundOptions options;
  options.sounds = &music::gameSoundBook();
  SdlSound sound(options);
  ASSERT_TRUE(sound.hasDevice());
  const std::size_t quarterSecond = audio::kDefaultRate * audio::kChannels / 4;
  sound.play(std::string(music::kMenuMusic), true);
  // Heard first; once silenced, a quarter second of the device's output is silence.
  auto waitFor = [&](std::size_t samples) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (written().size() < samples && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
    return written();
  };
  std::vector<std::int16_t> before;
  const auto until = std::chrono::steady_clock::now() + 20s;
  do {
    before = waitFor(written().size() + quarterSecond);
  } while (audio::testing::rmsDb(before, before.size() - quarterSecond, before.size()) < -40 &&
           std::chrono::steady_clock::now() < until);
  ASSERT_GT(audio::testing::rmsDb(before, before.size() - quarterSecond, before.size()), -40);
  sound.setVolume(0, 1);
  std::this_thread::sleep_for(200ms);  // buffers mixed before the change
  std::size_t from = written().size();
  std::vector<std::int16_t> after = waitFor(from + quarterSecond);
  EXPECT_LT(audio::testing::rmsDb(after, from, from + quarterSecond), -90);
  EXPECT_TRUE(sound.isPlaying(std::string(music::kMenuMusic))) << "silenced, not stopped";
  sound.stopAll();
}

}  // namespace
}  // namespace voltea
