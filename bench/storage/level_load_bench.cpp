// Loading a level file of 5,000 records for play, from a scrambled file on disk
// (goal: at most 20 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/services/files.h"
#include "storage/level_file.h"
#include "storage/level_ids.h"

namespace {

// Saves one generated level to a temporary folder, then times repeated loads of it through
// loadLevelForPlay, so building and writing the file stay outside the measurement. LevelOnDisk
// holds the folder for the whole run, and ok() must be checked before the first load. The last
// load's piece count must equal the records asked for.
voltea::LevelDraft bigLevel(int records) {
  voltea::LevelDraft draft;
  draft.width = records * 32.0;
  draft.song = "Electrodinamix_2";
  auto ids = voltea::itemIdentifiers();
  for (int i = 0; i < records; ++i) {
    // Values vary by index: i = 13 gives x 416.5, y 181, scale 0.5 and angle 195.75.
    double scale = 0.25 + (i % 12) * 0.25;
    draft.records.push_back({i * 32.0 + 0.5, 100.0 + (i * 37) % 400, scale, scale,
                             (i * 15) % 360 + 0.75, std::string(ids[i % ids.size()].id)});
  }
  return draft;
}

class LevelOnDisk {
 public:
  explicit LevelOnDisk(int records) {
    std::string pattern = (std::filesystem::temp_directory_path() / "voltea_bench_XXXXXX").string();
    // mkdtemp fills in the X's inside pattern itself, so pattern then names the new folder. On
    // failure the current folder is used, which the destructor must not delete.
    root_ = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
    files_ = std::make_unique<voltea::DiskFiles>(root_);
    ok_ = voltea::saveLevelFile(*files_, "big.cry", bigLevel(records));
  }
  ~LevelOnDisk() {
    std::error_code ec;
    if (root_ != ".") std::filesystem::remove_all(root_, ec);
  }
  bool ok() const { return ok_; }
  const voltea::Files& files() const { return *files_; }

 private:
  std::string root_;
  std::unique_ptr<voltea::DiskFiles> files_;
  bool ok_ = false;
};

void BM_LoadLevelForPlay(benchmark::State& state) {
  LevelOnDisk level(static_cast<int>(state.range(0)));
  if (!level.ok()) {
    state.SkipWithError("cannot write the level file");
    return;
  }
  size_t pieces = 0;
  for (auto _ : state) {
    std::optional<voltea::PlayLevel> loaded = voltea::loadLevelForPlay(level.files(), "big.cry");
    pieces = loaded ? loaded->pieces.size() : 0;
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["pieces"] = static_cast<double>(pieces);
  if (pieces != static_cast<size_t>(state.range(0))) state.SkipWithError("pieces went missing");
}

BENCHMARK(BM_LoadLevelForPlay)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
