#pragma once
// The player's profile: what a player has done and chosen, kept across launches in one
// versioned, checksummed text file of the data folder. This file knows the format only;
// src/run/progress.h decides when it is read and written.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace voltea {

class Files;

inline constexpr const char* kProfileFile = "player_profile.dat";
inline constexpr int kProfileVersion = 1;
inline constexpr int kProfileLevels = 31;

// One level's record. Progress is the fraction of the level reached (0 to 1).
struct LevelProgress {
  int64_t attempts = 0;
  double bestNormal = 0;
  double bestPractice = 0;
  bool completed = false;
  friend bool operator==(const LevelProgress&, const LevelProgress&) = default;
};

// A user level is known by its file and by what it holds, so that a different level saved
// under the same name starts a record of its own.
struct UserLevelKey {
  std::string file;  // "A.cry", "downloads/12.cry"
  std::string hash;  // contentHash() of the level file
  friend auto operator<=>(const UserLevelKey&, const UserLevelKey&) = default;
};

struct ProfileSettings {
  double fraps = 30;
  double low = 0;
  double full = 0;
  // Sound levels, 0 to 1.
  double musicVolume = 1;
  double effectsVolume = 1;
  double muted = 0;
  double practiceKeysShown = 0;  // 1 once practice mode has shown its keys
  double ghost = 1;  // the best attempt's ghost ball while playing (off under low detail anyway)
  // Settings written by a later build of the same version: kept and written back as read.
  std::map<std::string, std::string> others;
  friend bool operator==(const ProfileSettings&, const ProfileSettings&) = default;
};

struct PlayerProfile {
  std::array<double, kProfileLevels + 1> nlvl{};  // completion flags, cells 1..31
  double player = 1;
  ProfileSettings settings;
  std::map<int, LevelProgress> builtIn;  // by level number, 1..31
  std::map<UserLevelKey, LevelProgress> user;
  friend bool operator==(const PlayerProfile&, const PlayerProfile&) = default;
};

// The profile of the running game, beside the global record: it is no part of any snapshot,
// so a checkpoint restore never takes attempts back.
struct ProfileState {
  PlayerProfile data;
  std::string written;  // the bytes last handed to the disk: an unchanged profile is not written again
  std::optional<UserLevelKey> currentUser;  // the user level being played
  int currentBuiltIn = 0;                   // the built-in level being played
  bool toldNotSaved = false;                // a failed write has been told this launch
};

std::string encodeProfile(const PlayerProfile& profile);

enum class ProfileStatus { Ok, Damaged, Newer };
struct ProfileRead {
  ProfileStatus status = ProfileStatus::Damaged;
  PlayerProfile profile;  // start-up values unless Ok
  std::string problem;    // why it is not Ok, for tests and tools
};
// Reads the file's bytes. Anything that does not check out whole is Damaged (nothing of it is
// used); a version above kProfileVersion is Newer.
ProfileRead parseProfile(std::string_view bytes);
// The checksum line's value for the bytes before it.
std::string profileChecksum(std::string_view body);

// The hash that tells two user levels apart: of the level's unscrambled content from line 2
// on, so that the verified flag (line 1), which play and upload rewrite, does not change it.
std::string levelContentHash(std::string_view plainLevel);

// Where a profile that could not be used is kept: the first free of
// "player_profile-damaged-1.dat", ... (or "-newer-").
std::string asideName(const Files& files, ProfileStatus status);

}  // namespace voltea
