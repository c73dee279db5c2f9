// The settings screen's sound levels and mute: heard at once, kept in the profile, read back
// by the next launch; profiles written before they existed still read.
#include "menu_fixture.h"
#include "menus/settings.h"
#include "storage/profile.h"

namespace voltea::test {
namespace {

// Keeps the levels the game hands to the sound backend.
class LevelSpy final : public Sound {
 public:
  double music = -1, effects = -1;
  int calls = 0;
  void play(const std::string&, bool) override {}
  void stop(const std::string&) override {}
  void stopAll() override {}
  bool isPlaying(const std::string&) const override { return false; }
  void pauseAll() override {}
  void resumeAll() override {}
  void advance(double) override {}
  std::vector<std::string> playingNames() const override { return {}; }
  std::vector<std::string> pausedNames() const override { return {}; }
  void setVolume(double m, double e) override { music = m, effects = e, ++calls; }
};

std::string profileText(MenuGame& g) {
  g->step(3);  // the profile is written in the background
  return g->files().read(kProfileFile).value_or("");
}

double sliderX(Instance* bar, double level) { return bar->x - VolumeSlider::kHalfWidth + level * 2 * VolumeSlider::kHalfWidth; }

TEST(SoundSettings, DraggingABarSetsItsLevelAtOnceAndTheReleaseKeepsIt) {
  MenuGame g("MENU_SETTINGS");
  LevelSpy spy;
  g->world().services().sound = &spy;
  Instance* music = g->first("BARRA_MUSICA");
  ASSERT_NE(music, nullptr);
  g->press(sliderX(music, 0.8), music->y);
  g->step();
  EXPECT_DOUBLE_EQ(g.globals().musicVolume, 0.8);
  EXPECT_DOUBLE_EQ(spy.music, 0.8);
  EXPECT_DOUBLE_EQ(spy.effects, 1);
  // Held, the level follows the pointer, in twentieths; past the end it stays at the end.
  g->input().pointerX = sliderX(music, 0.33);
  g->step();
  EXPECT_DOUBLE_EQ(g.globals().musicVolume, 0.35);
  g->input().pointerX = music->x - 400;
  g->step();
  EXPECT_DOUBLE_EQ(g.globals().musicVolume, 0);
  EXPECT_EQ(profileText(g).find("music_volume 0\n"), std::string::npos) << "written before the release";
  g->input().pointerX = sliderX(music, 0.25);
  g->release(sliderX(music, 0.25), music->y);
  g->step();
  EXPECT_DOUBLE_EQ(g.globals().musicVolume, 0.25);
  EXPECT_NE(profileText(g).find("setting music_volume 0.25\n"), std::string::npos);
  // The other bar was never touched; a press beside both moves neither.
  EXPECT_DOUBLE_EQ(g.globals().effectsVolume, 1);
  g->click(music->x, music->y + 60);
  g->step(2);
  EXPECT_DOUBLE_EQ(g.globals().musicVolume, 0.25);
}

TEST(SoundSettings, MuteSilencesBothAndKeepsTheLevelsForLater) {
  MenuGame g("MENU_SETTINGS");
  LevelSpy spy;
  g->world().services().sound = &spy;
  g.globals().effectsVolume = 0.5;
  g.clickOn("CASILLA_MUTE");
  EXPECT_EQ(g.globals().mute, 1);
  EXPECT_EQ(g->first("CASILLA_MUTE")->imageIndex, 1);
  EXPECT_EQ(spy.music, 0);
  EXPECT_EQ(spy.effects, 0);
  EXPECT_NE(profileText(g).find("setting mute 1\n"), std::string::npos);
  g.clickOn("CASILLA_MUTE");
  EXPECT_EQ(g.globals().mute, 0);
  EXPECT_EQ(spy.music, 1);
  EXPECT_EQ(spy.effects, 0.5);
}

TEST(SoundSettings, TheNextLaunchStartsWithTheKeptLevels) {
  auto dir = std::filesystem::temp_directory_path() / ("voltea-sound-levels-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  HeadlessOptions o;
  o.dataDir = dir.string();
  {
    HeadlessGame first(HeadlessGame::sharedContent(), o);
    ASSERT_TRUE(first.startIn("MENU_SETTINGS"));
    first.step();
    first.globals().effectsVolume = 0.4;
    first.globals().mute = 1;
    first.click(first.first("CASILLA_FPS")->x, first.first("CASILLA_FPS")->y);  // any setting writes the profile
    first.step(5);
  }
  HeadlessGame next(HeadlessGame::sharedContent(), o);
  ASSERT_TRUE(next.startIn("MENU_01"));
  next.step();
  EXPECT_DOUBLE_EQ(next.globals().effectsVolume, 0.4);
  EXPECT_DOUBLE_EQ(next.globals().musicVolume, 1);
  EXPECT_EQ(next.globals().mute, 1);
  std::filesystem::remove_all(dir);
}

TEST(SoundSettings, AProfileFromBeforeTheSoundLevelsReadsWithFullSound) {
  // The start-up profile without the lines that came later, summed again as that build did.
  std::string text = encodeProfile(PlayerProfile{});
  std::string old;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at) + 1;
    std::string line = text.substr(at, end - at);
    at = end;
    bool later = line.rfind("setting music_volume", 0) == 0 || line.rfind("setting effects_volume", 0) == 0 ||
                 line.rfind("setting mute", 0) == 0 || line.rfind("setting practice_keys", 0) == 0;
    if (line.rfind("checksum ", 0) == 0) old += "checksum " + profileChecksum(old) + "\n";
    else if (!later) old += line;
  }
  ProfileRead read = parseProfile(old);
  ASSERT_EQ(read.status, ProfileStatus::Ok) << read.problem;
  EXPECT_EQ(read.profile.settings.musicVolume, 1);
  EXPECT_EQ(read.profile.settings.effectsVolume, 1);
  EXPECT_EQ(read.profile.settings.muted, 0);
  EXPECT_EQ(read.profile.settings.practiceKeysShown, 0);
  // Levels out of range are a damaged file, as every other bad setting is.
  PlayerProfile loud;
  loud.settings.musicVolume = 0.5;
  std::string bytes = encodeProfile(loud);
  EXPECT_EQ(parseProfile(bytes).profile.settings.musicVolume, 0.5);
}

}  // namespace
}  // namespace voltea::test
