// The profile file: what is written reads back the same, and nothing that does not check out
// whole is ever used.
#include "storage/profile.h"

#include <gtest/gtest.h>

#include "memory_files.h"

namespace voltea {
namespace {

// Fills the player, the settings, the built-in levels and the user levels, so the tests below pass
// through all these kinds of record.
PlayerProfile sample() {
  PlayerProfile p;
  p.player = 12;
  p.nlvl[1] = p.nlvl[31] = 1;
  p.settings.fraps = 60;
  p.settings.low = 1;
  p.settings.full = 1;
  p.settings.musicVolume = 0.25;
  p.builtIn[1] = LevelProgress{3, 1, 0.4567, true};
  // 9007199254740992 is 2 to the power 53, up to which a double holds every whole number exactly.
  // It is also the largest count accepted: the range test expects one more to be refused.
  p.builtIn[31] = LevelProgress{9007199254740992, 0.1, 0, false};
  // Names with spaces, percent signs, line breaks and non-ASCII letters, and a download.
  p.user[UserLevelKey{"Mi nivel 100%\n.cry", levelContentHash("a")}] = LevelProgress{1, 0.5, 0, false};
  p.user[UserLevelKey{"Ñandú.cry", levelContentHash("b")}] = LevelProgress{2, 1, 1, true};
  // The long fraction needs all its digits to read back as the same double, so a shortened number
  // would fail the comparison.
  p.user[UserLevelKey{"downloads/12.cry", levelContentHash("c")}] = LevelProgress{7, 0.3333333333333333, 0.9, false};
  return p;
}

// The same text with `from` replaced by `to` and a checksum that is right for it.
std::string edited(const std::string& bytes, std::string_view from, std::string_view to) {
  std::string text = bytes;
  // Only the first match is replaced, so the text searched for has to be specific enough to hit
  // the intended record.
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // Returns early because replace throws when the position is past the end. The failed check above
  // is already recorded.
  if (at == std::string::npos) return text;
  text.replace(at, from.size(), to);
  // Searches from the end, since the checksum line closes the file. The new checksum covers
  // everything before that line, the version line included.
  std::string body = text.substr(0, text.rfind("checksum "));
  return body + "checksum " + profileChecksum(body) + "\n";
}

TEST(ProfileFormat, WhatIsWrittenReadsBackTheSame) {
  PlayerProfile p = sample();
  std::string bytes = encodeProfile(p);
  ProfileRead read = parseProfile(bytes);
  ASSERT_EQ(read.status, ProfileStatus::Ok) << read.problem;
  EXPECT_EQ(read.profile, p);
  // Encoding again gives the same bytes, so neither the order of records nor the form of numbers
  // varies between writes.
  EXPECT_EQ(encodeProfile(read.profile), bytes);

  ProfileRead fresh = parseProfile(encodeProfile(PlayerProfile{}));
  ASSERT_EQ(fresh.status, ProfileStatus::Ok);
  EXPECT_EQ(fresh.profile, PlayerProfile{});
}

TEST(ProfileFormat, EveryCutAndEveryFlippedByteIsDamaged) {
  std::string bytes = encodeProfile(sample());
  // Stops one short of the full size. The longest cut lacks just the final line break, and even
  // that is not accepted.
  for (size_t n = 0; n < bytes.size(); ++n)
    ASSERT_NE(parseProfile(bytes.substr(0, n)).status, ProfileStatus::Ok) << "cut at " << n;
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string flipped = bytes;
    // Flips one bit, which turns the digit 1 into 5. In the version line that can look like a
    // later version, so the check below asks for anything but Ok rather than for Damaged.
    flipped[i] = static_cast<char>(flipped[i] ^ 0x04);
    ProfileRead read = parseProfile(flipped);
    ASSERT_NE(read.status, ProfileStatus::Ok) << "flipped at " << i;
    EXPECT_EQ(read.profile, PlayerProfile{});  // nothing of a damaged profile is used
  }
}

TEST(ProfileFormat, LaterVersionsAreToldApartFromDamage) {
  std::string bytes = encodeProfile(sample());
  // The old checksum no longer fits this text, yet the result is Newer: the version is judged
  // before the checksum, as a later build may lay out the rest differently.
  std::string later = "VOLTEA-PROFILE 2" + bytes.substr(std::string("VOLTEA-PROFILE 1").size());
  EXPECT_EQ(parseProfile(later).status, ProfileStatus::Newer);
  EXPECT_EQ(parseProfile("VOLTEA-PROFILE 99\nwhatever a later build writes\n").status, ProfileStatus::Newer);
  // A version that is zero, negative, not a number or too large for 64 bits counts as damage and
  // not as a later build.
  for (const char* bad : {"VOLTEA-PROFILE 0\nchecksum x\n", "VOLTEA-PROFILE -1\nchecksum x\n",
                          "VOLTEA-PROFILE abc\nchecksum x\n", "VOLTEA-PROFILE 99999999999999999999\nchecksum x\n",
                          "PROFILE 1\n", ""})
    EXPECT_EQ(parseProfile(bad).status, ProfileStatus::Damaged) << bad;
}

// Values that the checksum vouches for but the game could never hold: hand-made or buggy.
TEST(ProfileFormat, ValuesOutOfRangeAreDamaged) {
  std::string good = encodeProfile(sample());
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {
      {"player 12", "player 16"},    {"player 12", "player 1.5"},   {"player 12", "player -1"},
      {"setting fraps 60", "setting fraps 45"}, {"setting low 1", "setting low 2"},
      {"setting music_volume 0.25", "setting music_volume 1.5"},
      {"level 1 3 1 0.4567 1", "level 32 3 1 0.4567 1"}, {"level 1 3 1 0.4567 1", "level 1 -3 1 0.4567 1"},
      {"level 1 3 1 0.4567 1", "level 1 3 1.01 0.4567 1"}, {"level 1 3 1 0.4567 1", "level 1 3 nan 0.4567 1"},
      {"level 1 3 1 0.4567 1", "level 1 3 1 0.4567 2"}, {"level 1 3 1 0.4567 1", "level 31 3 1 0.4567 1"},
      {"level 31 9007199254740992", "level 31 9007199254740993"},
      {"level 31 9007199254740992", "level 31 99999999999999999999"},
  };
  // A change within range still parses. This shows that edited makes a valid checksum, so the
  // failures below come from the values themselves.
  ASSERT_EQ(parseProfile(edited(good, "player 12", "player 13")).status, ProfileStatus::Ok);
  // Turning level 1 into level 31 leaves two records for level 31, so a repeated level is damage
  // as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    EXPECT_EQ(parseProfile(edited(good, c.from, c.to)).status, ProfileStatus::Damaged);
  }
}

TEST(ProfileFormat, SettingsOfALaterBuildAreKeptAndUnknownRecordsSkipped) {
  PlayerProfile p = sample();
  // A setting this build does not know is kept as text and written back, so saving here does not
  // lose it for the build that does.
  p.settings.others["haptics"] = "0.5";
  std::string bytes = encodeProfile(p);
  ProfileRead read = parseProfile(bytes);
  ASSERT_EQ(read.status, ProfileStatus::Ok);
  EXPECT_EQ(read.profile.settings.others.at("haptics"), "0.5");
  EXPECT_EQ(encodeProfile(read.profile), bytes);
  // An unknown kind of record, by contrast, is passed over without spoiling the ones around it.
  read = parseProfile(edited(bytes, "player 12\n", "player 12\ntrophy 3 gold\n"));
  ASSERT_EQ(read.status, ProfileStatus::Ok);
  EXPECT_EQ(read.profile.player, 12);
}

TEST(ProfileFormat, TheContentHashIgnoresTheVerifiedFlagOnly) {
  std::string saved = "MA==\nMjAwMA==\nMA==\n";
  std::string verified = "MQ==\nMjAwMA==\nMA==\n";
  std::string wider = "MA==\nNTAwMA==\nMA==\n";
  // Progress in user levels is keyed by file name and this hash. The flag is the first line and
  // changes when a level is completed, so hashing it would cut a level off from its own progress.
  EXPECT_EQ(levelContentHash(saved), levelContentHash(verified));
  EXPECT_NE(levelContentHash(saved), levelContentHash(wider));
  EXPECT_EQ(levelContentHash(saved).size(), 32u);
}

TEST(ProfileFormat, AsideNamesNeverReplaceAnEarlierOne) {
  testing::MemoryFiles files;
  // asideName only picks a free name and writes nothing, so the test makes the file itself before
  // asking again.
  EXPECT_EQ(asideName(files, ProfileStatus::Damaged), "player_profile-damaged-1.dat");
  files.write("player_profile-damaged-1.dat", "x");
  EXPECT_EQ(asideName(files, ProfileStatus::Damaged), "player_profile-damaged-2.dat");
  // Each status has its own numbering, so the damaged file already there does not push this one to
  // 2.
  EXPECT_EQ(asideName(files, ProfileStatus::Newer), "player_profile-newer-1.dat");
}

}  // namespace
}  // namespace voltea
