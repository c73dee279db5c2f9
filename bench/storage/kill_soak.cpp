// storage_kill_soak: kills a process with SIGKILL at random moments of its writes, then starts
// the game on what the kill left and checks it.
//   profile: the player's profile rewritten over and over (1,000 user levels recorded);
//            afterwards the profile reads back whole (the old one or the new one) and the
//            game starts with it, saying nothing.
//   library: levels saved into the library over and over; afterwards every listed level file
//            reads back whole, no level file is unlisted, the count follows the list, and
//            My Levels shows every listed level.
// Temporary files left by the kills are counted, and must be gone once the game has started.
//
//   storage_kill_soak [--kills N] [--seed S] [--max-delay-us U]   (exit 1 on any failure)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "online/level_entry.h"
#include "online/level_list_controls.h"
#include "run/progress.h"
#include "shell/headless_game.h"
#include "storage/level_file.h"
#include "storage/level_line.h"
#include "storage/level_names.h"
#include "storage/library.h"
#include "storage/profile.h"
#include "storage/scrambler.h"

namespace fs = std::filesystem;
using namespace voltea;

namespace {

struct Tally {
  int kills = 0, failures = 0, temporariesLeft = 0, killedBeforeFirstWrite = 0;
};

void fail(Tally& t, int kill, const std::string& why) {
  ++t.failures;
  std::fprintf(stderr, "kill %d: %s\n", kill, why.c_str());
}

int temporariesIn(const std::string& dir) {
  int n = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    n += DiskFiles::isTemporaryName(it->path().filename().string()) ? 1 : 0;
  return n;
}

PlayerProfile bigProfile(int64_t round = 0) {
  PlayerProfile p;
  for (int i = 0; i < 1000; ++i)
    p.user[UserLevelKey{"Level " + std::to_string(i) + ".cry", levelContentHash(std::to_string(i))}] =
        LevelProgress{round, 0.5, 0.75, i % 2 == 0};
  p.builtIn[1] = LevelProgress{round, 1, 1, true};
  p.nlvl[1] = 1;
  return p;
}

[[noreturn]] void profileWriter(const std::string& dir, PlayerProfile p, int64_t from) {
  DiskFiles files(dir);
  for (int64_t round = from;; ++round) {
    p.builtIn[1].attempts = round;
    for (auto& [key, record] : p.user) record.attempts = round;
    files.write(kProfileFile, encodeProfile(p));
  }
}

LevelDraft draftOf(int64_t round) {
  LevelDraft d;
  d.width = 2000 + static_cast<double>(round % 1000);
  d.song = "life";
  for (int64_t i = 0; i < 50 + round % 200; ++i)
    d.records.push_back(LevelRecord{static_cast<double>(i * 40), 300, 1, 1, 0, "obj_piso_01_e"});
  return d;
}

[[noreturn]] void librarySaver(const std::string& dir, int64_t from) {
  DiskFiles files(dir);
  ensureLibrary(files);
  for (int64_t round = from;; ++round)
    saveLevelToLibrary(files, "Nivel " + std::to_string(round % 30), draftOf(round));
}

// Forks a child running `work`, kills it after a random delay, reaps it.
template <class Work>
void killDuring(Work work, std::mt19937_64& random, int maxDelayUs) {
  pid_t child = ::fork();
  if (child == 0) work();
  std::uniform_int_distribution<int> delay(0, maxDelayUs);
  std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}

// The game as `voltea --headless --room ROOM` starts it on `dir`.
std::unique_ptr<HeadlessGame> startGame(const std::string& dir, const std::string& room) {
  auto game = std::make_unique<HeadlessGame>(HeadlessOptions::in(dir));
  tidyDataFolder(game->world());
  game->startIn(room);
  game->step(2);
  return game;
}

void checkProfile(const std::string& dir, int kill, Tally& t, int64_t& lastRound) {
  t.temporariesLeft += temporariesIn(dir);
  std::optional<std::string> bytes = DiskFiles(dir).read(kProfileFile);
  if (!bytes) {
    if (lastRound >= 0) fail(t, kill, "the profile has gone");
    ++t.killedBeforeFirstWrite;
    startGame(dir, "MENU_01");
    if (temporariesIn(dir) != 0) fail(t, kill, "temporary files stayed after start-up");
    return;
  }
  ProfileRead read = parseProfile(*bytes);
  if (read.status != ProfileStatus::Ok) return fail(t, kill, "profile unreadable: " + read.problem);
  int64_t round = read.profile.builtIn[1].attempts;
  if (round < lastRound) fail(t, kill, "the profile went back in time");
  if (read.profile.user.size() != 1000) fail(t, kill, "user levels lost");
  for (const auto& [key, record] : read.profile.user)
    if (record.attempts != round) return fail(t, kill, "a profile mixed from two writes");
  lastRound = round;
  auto game = startGame(dir, "MENU_01");
  if (!game->events("message").empty()) fail(t, kill, "the game complained about the profile");
  if (game->globals().nlvl[1] != 1) fail(t, kill, "the game did not take the profile");
  if (builtInLevelProgress(game->world(), 1).attempts != round) fail(t, kill, "attempts differ");
  if (temporariesIn(dir) != 0) fail(t, kill, "temporary files stayed after start-up");
}

void checkLibrary(const std::string& dir, int kill, Tally& t) {
  t.temporariesLeft += temporariesIn(dir);
  DiskFiles files(dir);
  std::vector<std::string> listed = readLevelList(files);
  std::set<std::string> names(listed.begin(), listed.end());
  for (const std::string& name : names) {
    std::optional<std::string> plain = readScrambled(files, name + ".cry");
    if (!plain) continue;  // listed before its first file was written: dropped at start-up
    // Whole: ends with its line break and holds as many records as it counts.
    std::vector<std::string_view> lines = splitLines(*plain);
    PlayLevel level = readLevelForPlay(*plain);
    if (plain->empty() || plain->back() != '\n' || lines.size() < 5 ||
        parseNumber(decodeLine(lines[2])) != static_cast<double>(level.pieces.size()) ||
        lines.size() != 5 + 6 * level.pieces.size())
      fail(t, kill, name + " reads back damaged");
  }
  for (const std::string& file : files.list()) {
    if (file.size() < 4 || file.substr(file.size() - 4) != ".cry") continue;
    if (!names.count(file.substr(0, file.size() - 4))) fail(t, kill, file + " is not listed");
  }
  auto game = startGame(dir, "roo_view_levels");
  std::vector<std::string> after = readLevelList(game->files());
  if (readLevelAmount(game->files()) != static_cast<long long>(after.size()))
    fail(t, kill, "the count does not follow the list");
  std::vector<std::string> shown;
  game->world().forEach<obj_nivelJugable>([&](obj_nivelJugable& e) { shown.push_back(e.nivel); });
  std::vector<std::string> firstPage(after.begin(), after.begin() + std::min(after.size(), obj_lista_mis_niveles::kFirstPage));
  if (shown != firstPage) fail(t, kill, "My Levels does not show every listed level");
  for (const std::string& name : after)
    if (!game->files().exists(name + ".cry")) fail(t, kill, name + " is listed without its file");
  if (temporariesIn(dir) != 0) fail(t, kill, "temporary files stayed after start-up");
}

void report(const char* what, const Tally& t) {
  std::printf("%s: %d kills, %d failures, %d temporary files left by the kills (removed at start-up)%s\n", what,
              t.kills, t.failures, t.temporariesLeft,
              t.killedBeforeFirstWrite ? (", " + std::to_string(t.killedBeforeFirstWrite) + " before the first write").c_str() : "");
}

}  // namespace

int main(int argc, char** argv) {
  int kills = 300, maxDelayUs = 20000;
  uint64_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--kills")) kills = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (!std::strcmp(argv[i], "--max-delay-us")) maxDelayUs = std::atoi(argv[i + 1]);
  }
  HeadlessGame::sharedContent();  // built once, before any child is forked
  std::mt19937_64 random(seed);
  std::string base = (fs::temp_directory_path() / ("voltea-kill-soak-" + std::to_string(::getpid()))).string();

  Tally profile;
  std::string profileDir = base + "-profile";
  fs::create_directories(profileDir);
  int64_t lastRound = -1;
  const PlayerProfile big = bigProfile();
  for (int k = 0; k < kills; ++k) {
    int64_t from = lastRound + 1;
    killDuring([&] { profileWriter(profileDir, big, from); }, random, maxDelayUs);
    ++profile.kills;
    checkProfile(profileDir, k, profile, lastRound);
  }

  Tally library;
  std::string libraryDir = base + "-library";
  fs::create_directories(libraryDir);
  for (int k = 0; k < kills; ++k) {
    // Every tenth run starts from an empty folder: kills during a first save.
    if (k % 10 == 0) {
      fs::remove_all(libraryDir);
      fs::create_directories(libraryDir);
    }
    int64_t from = static_cast<int64_t>(k) * 1000;
    killDuring([&] { librarySaver(libraryDir, from); }, random, k % 10 == 0 ? 2000 : maxDelayUs);
    ++library.kills;
    checkLibrary(libraryDir, k, library);
  }

  report("profile", profile);
  report("library", library);
  fs::remove_all(profileDir);
  fs::remove_all(libraryDir);
  return profile.failures + library.failures == 0 ? 0 : 1;
}
