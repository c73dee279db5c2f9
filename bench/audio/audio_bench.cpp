// Sound rendering speed. The figure that matters is `x_realtime`: seconds of sound made per
// second of one core (process CPU time, so that other load on the machine counts less). Music costs under 5 % of a core when it is at least 20.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "content/music/game_sound_book.h"
#include "content/music/composer.h"
#include "content/music/sound_catalogue.h"
#include "platform/audio/music_streamer.h"
#include "platform/audio/noise_effects.h"
#include "platform/audio/score_player.h"
#include "platform/audio/soundfont.h"

namespace {

using namespace voltea;

// Renders the first `seconds` of a song the way the streaming worker does, in 1024-frame blocks.
void renderSong(benchmark::State& state, const char* name) {
  audio::SynthPool pool(audio::kDefaultRate, audio::defaultSoundfontPath());
  pool.prepare();
  const music::Score score = *music::composeSound(name);
  const std::size_t frames = static_cast<std::size_t>(score.seconds * audio::kDefaultRate);
  std::vector<std::int16_t> block(1024 * audio::kChannels);
  double soundSeconds = 0.0;
  for (auto _ : state) {
    audio::ScorePlayer player(score, false, pool.take());
    std::size_t done = 0;
    while (done < frames) {
      const std::size_t n = player.render(block.data(), 1024);
      if (n == 0) break;
      done += n;
    }
    benchmark::DoNotOptimize(block.data());
    soundSeconds += static_cast<double>(done) / audio::kDefaultRate;
  }
  state.counters["x_realtime"] = benchmark::Counter(soundSeconds, benchmark::Counter::kIsRate);
}

void BM_RenderCandyFactory(benchmark::State& state) { renderSong(state, "Candy_Factory"); }
void BM_RenderKovSong02(benchmark::State& state) { renderSong(state, "KOV_SONG_02"); }  // fastest tempo
void BM_RenderGoodBye(benchmark::State& state) { renderSong(state, "GoodBye"); }        // longest
void BM_RenderMenuLoop(benchmark::State& state) { renderSong(state, "sound7"); }
BENCHMARK(BM_RenderCandyFactory)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RenderKovSong02)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RenderGoodBye)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RenderMenuLoop)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Every level song, as a whole: the average cost of the music over a full run of the game.
void BM_RenderAllLevelSongs(benchmark::State& state) {
  audio::SynthPool pool(audio::kDefaultRate, audio::defaultSoundfontPath());
  pool.prepare();
  std::vector<std::int16_t> block(1024 * audio::kChannels);
  double soundSeconds = 0.0;
  for (auto _ : state) {
    for (int level = 1; level <= music::kLevelCount; ++level) {
      const music::Score score = *music::composeSound(music::levelSongName(level));
      audio::ScorePlayer player(score, false, pool.take());
      for (std::size_t n; (n = player.render(block.data(), 1024)) > 0;) soundSeconds += static_cast<double>(n) / audio::kDefaultRate;
    }
  }
  state.counters["x_realtime"] = benchmark::Counter(soundSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderAllLevelSongs)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();

void BM_ComposeSong(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(music::composeSound("GoodBye"));
}
BENCHMARK(BM_ComposeSong)->Unit(benchmark::kMicrosecond);

void BM_Explosion(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(audio::explosion(0.8, audio::kDefaultRate));
}
BENCHMARK(BM_Explosion)->Unit(benchmark::kMillisecond);

// From creating the streamer (at start-up) to the first block of the menu tune being ready:
// how long the menu waits for its music.
void BM_FirstMenuMusicBlock(benchmark::State& state) {
  for (auto _ : state) {
    audio::MusicStreamer streamer(music::gameSoundBook(), audio::kDefaultRate, audio::defaultSoundfontPath(), {"DEADTH", "WINNER", "level_selection"});
    auto stream = streamer.start("sound7", true);
    std::vector<std::int16_t> block(1024 * audio::kChannels);
    // Not started yet: wait for the worker to have the first block.
    while (true) {
      // The ring is private; a non-silent pull means it is filling.
      stream->pull(block.data(), 64);
      bool any = false;
      for (std::int16_t s : block) any |= s != 0;
      if (any) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
}
BENCHMARK(BM_FirstMenuMusicBlock)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
