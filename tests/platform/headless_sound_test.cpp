// The headless sound backend keeps each sound's clock: "is it playing" must change on exactly
// the frame on which the real sound would end.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/headless/headless_sound.h"

namespace voltea {
namespace {

class HeadlessSoundTest : public ::testing::Test {
 protected:
  HeadlessSound sound{{{"DEADTH", 0.8}, {"WINNER", 3.0}, {"song", 22.62}, {"sound7", 32.0}}};

  // How many frames of `fps` the sound is heard for after being started.
  int framesPlaying(const std::string& name, int fps) {
    sound.play(name, false);
    int frames = 0;
    while (sound.isPlaying(name) && frames < 100000) {
      sound.advance(1.0 / fps);
      ++frames;
    }
    return frames;
  }
};

TEST_F(HeadlessSoundTest, PlaysExactlyItsLengthAtBothFrameRates) {
  struct Case {
    std::string name;
    int fps;
    int frames;
  };
  const Case cases[] = {{"DEADTH", 30, 24}, {"DEADTH", 60, 48}, {"WINNER", 30, 90},
                        {"WINNER", 60, 180}, {"song", 30, 679}, {"song", 60, 1358}};
  for (const Case& c : cases) {
    EXPECT_EQ(framesPlaying(c.name, c.fps), c.frames) << c.name << " at " << c.fps;
  }
}

TEST_F(HeadlessSoundTest, LoopsNeverEndAndOncePlaysOneCycle) {
  sound.play("sound7", true);
  for (int i = 0; i < 30 * 600; ++i) sound.advance(1.0 / 30);
  EXPECT_TRUE(sound.isPlaying("sound7"));
  sound.stopAll();
  EXPECT_EQ(framesPlaying("sound7", 30), 960);  // a loop tune played once lasts one cycle
}

TEST_F(HeadlessSoundTest, PauseFreezesTheClock) {
  sound.play("DEADTH", false);
  for (int i = 0; i < 12; ++i) sound.advance(1.0 / 30);
  sound.pauseAll();
  for (int i = 0; i < 300; ++i) sound.advance(1.0 / 30);
  EXPECT_TRUE(sound.isPlaying("DEADTH"));  // paused still counts as playing
  EXPECT_EQ(sound.pausedNames(), std::vector<std::string>{"DEADTH"});
  EXPECT_TRUE(sound.playingNames().empty());
  // A sound started during the pause is not paused.
  sound.play("WINNER", false);
  EXPECT_EQ(sound.playingNames(), std::vector<std::string>{"WINNER"});
  sound.resumeAll();
  for (int i = 0; i < 11; ++i) sound.advance(1.0 / 30);
  EXPECT_TRUE(sound.isPlaying("DEADTH"));
  sound.advance(1.0 / 30);
  EXPECT_FALSE(sound.isPlaying("DEADTH"));
  EXPECT_TRUE(sound.isPlaying("WINNER"));
}

TEST_F(HeadlessSoundTest, StopOneOrAll) {
  sound.play("sound7", true);
  sound.play("song", false);
  sound.play("DEADTH", false);
  sound.stop("song");
  EXPECT_FALSE(sound.isPlaying("song"));
  EXPECT_EQ(sound.playingNames(), (std::vector<std::string>{"DEADTH", "sound7"}));
  sound.stopAll();
  EXPECT_TRUE(sound.playingNames().empty());
  EXPECT_FALSE(sound.isPlaying("sound7"));
}

TEST_F(HeadlessSoundTest, ARestartedSoundPlaysItsWholeLengthAgain) {
  sound.play("DEADTH", false);
  for (int i = 0; i < 20; ++i) sound.advance(1.0 / 30);
  sound.stop("DEADTH");
  EXPECT_EQ(framesPlaying("DEADTH", 30), 24);
}

TEST_F(HeadlessSoundTest, ASecondInstanceOutlivesTheFirst) {
  sound.play("DEADTH", false);
  for (int i = 0; i < 20; ++i) sound.advance(1.0 / 30);
  sound.play("DEADTH", false);
  for (int i = 0; i < 20; ++i) sound.advance(1.0 / 30);
  EXPECT_TRUE(sound.isPlaying("DEADTH"));
  EXPECT_EQ(sound.playingNames(), std::vector<std::string>{"DEADTH"});  // listed once
  for (int i = 0; i < 4; ++i) sound.advance(1.0 / 30);
  EXPECT_FALSE(sound.isPlaying("DEADTH"));
}

TEST_F(HeadlessSoundTest, UnknownNamesAreIgnored) {
  sound.play("nothing", true);
  EXPECT_FALSE(sound.isPlaying("nothing"));
  EXPECT_TRUE(sound.playingNames().empty());
  sound.stop("nothing");
}

}  // namespace
}  // namespace voltea
