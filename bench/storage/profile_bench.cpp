// Writing the player's profile with 1,000 user levels recorded. What the frame loop pays is
// the encoding and the hand-over to the background writer; the disk write itself (temporary
// file, fsync, rename, fsync of the folder) runs on the writer thread.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "platform/services/files.h"
#include "storage/profile.h"

namespace {

using namespace voltea;
namespace fs = std::filesystem;

PlayerProfile profileWith(int userLevels) {
  PlayerProfile p;
  for (int k = 1; k <= 31; ++k) {
    p.nlvl[static_cast<size_t>(k)] = k % 2;
    p.builtIn[k] = LevelProgress{k * 17, 0.61803, 0.9, k % 2 == 1};
  }
  for (int i = 0; i < userLevels; ++i)
    p.user[UserLevelKey{"Mi nivel " + std::to_string(i) + ".cry", levelContentHash(std::to_string(i))}] =
        LevelProgress{i, 0.123456789, 0.987654321, i % 3 == 0};
  return p;
}

struct Folder {
  Folder() : path((fs::temp_directory_path() / ("voltea-profile-bench-" + std::to_string(::getpid()))).string()) {
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  std::string path;
};

// On the frame loop: encode and queue (the profile changed by one attempt each time).
void BM_ProfileSaveOnFrameLoop(benchmark::State& state) {
  PlayerProfile p = profileWith(static_cast<int>(state.range(0)));
  Folder folder;
  DiskFiles files(folder.path);
  int64_t round = 0;
  for (auto _ : state) {
    p.builtIn[1].attempts = ++round;
    files.replaceInBackground(kProfileFile, encodeProfile(p));
  }
  files.flush();
  state.SetLabel(std::to_string(encodeProfile(p).size()) + " bytes");
}
BENCHMARK(BM_ProfileSaveOnFrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ProfileEncode(benchmark::State& state) {
  PlayerProfile p = profileWith(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(encodeProfile(p));
}
BENCHMARK(BM_ProfileEncode)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The whole atomic write, as the writer thread does it.
void BM_ProfileWriteToDisk(benchmark::State& state) {
  std::string bytes = encodeProfile(profileWith(static_cast<int>(state.range(0))));
  Folder folder;
  DiskFiles files(folder.path);
  for (auto _ : state) files.write(kProfileFile, bytes);
}
BENCHMARK(BM_ProfileWriteToDisk)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Start-up: reading it back.
void BM_ProfileParse(benchmark::State& state) {
  std::string bytes = encodeProfile(profileWith(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(parseProfile(bytes));
}
BENCHMARK(BM_ProfileParse)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
