// Undo and redo of one step in a level of 5,000 pieces (goal: under 1 ms each), and what an
// autosave of that level costs the frame that starts it (the text and the scrambling are
// done off the frame loop).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/autosave.h"
#include "editor/edit_session.h"
#include "editor/editor_items.h"
#include "editor/history_control.h"
#include "editor/level_save.h"
#include "shell/headless_game.h"

namespace {

using namespace voltea;

class BigEditorLevel {
 public:
  explicit BigEditorLevel(int pieces) {
    std::string pattern = (std::filesystem::temp_directory_path() / "voltea_bench_XXXXXX").string();
    root_ = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
    game_ = std::make_unique<HeadlessGame>(HeadlessOptions::in(root_));
    game_->startIn("room_builder");
    game_->step();
    World& w = game_->world();
    for (int i = 0; i < pieces; ++i) {
      auto* item = static_cast<EditorItem*>(w.create<obj_piso_01_e>(100 + (i % 400) * 40.0, 50 + (i / 400) * 30.0));
      item->carried = item->clickPending = false;
    }
    game_->step();
    editor::session(w).history.reset(w);
  }
  ~BigEditorLevel() {
    game_.reset();
    std::error_code ec;
    if (root_ != ".") std::filesystem::remove_all(root_, ec);
  }
  World& world() { return game_->world(); }

 private:
  std::string root_;
  std::unique_ptr<HeadlessGame> game_;
};

void BM_UndoThenRedoOneStep(benchmark::State& state) {
  BigEditorLevel level(static_cast<int>(state.range(0)));
  World& w = level.world();
  EditorItem* piece = w.first<EditorItem>();
  piece->x += 25;
  editor::commitEdits(w);
  for (auto _ : state) {
    editor::undoEdit(w);
    editor::redoEdit(w);
  }
  // Two steps applied per iteration.
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UndoThenRedoOneStep)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_CommitOfAGesture(benchmark::State& state) {
  BigEditorLevel level(static_cast<int>(state.range(0)));
  World& w = level.world();
  EditorItem* piece = w.first<EditorItem>();
  for (auto _ : state) {
    piece->x += 1;
    editor::commitEdits(w);
  }
}
BENCHMARK(BM_CommitOfAGesture)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The frame's share of an autosave: the frame that starts it copies the pieces' numbers.
void BM_AutosaveFrameShare(benchmark::State& state) {
  BigEditorLevel level(static_cast<int>(state.range(0)));
  World& w = level.world();
  editor::EditSession& s = editor::session(w);
  for (auto _ : state) {
    state.PauseTiming();
    editor::finishAutosave(w);
    s.autosavedRevision = 0;
    s.savedRevision = 0;
    s.dirtySinceFrame = w.frame() - 100000;  // due now
    state.ResumeTiming();
    editor::autosaveTick(w);
    if (s.autosavedRevision != s.history.revision()) state.SkipWithError("no autosave started");
  }
  editor::finishAutosave(w);
}
BENCHMARK(BM_AutosaveFrameShare)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The part done off the frame loop: text and scrambling.
void BM_AutosaveOffFrame(benchmark::State& state) {
  BigEditorLevel level(static_cast<int>(state.range(0)));
  LevelDraft draft = editorDraft(level.world());
  for (auto _ : state) benchmark::DoNotOptimize(editor::recoveryBytes(draft));
}
BENCHMARK(BM_AutosaveOffFrame)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
