#pragma once
// Undo and redo of the editor. The level as the editor holds it (every piece and marker with
// its place, scales and angle, the width and the song) is compared with the last committed
// copy whenever a gesture ends; what changed becomes one step. Undo and redo apply a step's
// changes only, so their cost follows the size of the step, not of the level.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace voltea {

class World;
class EditorItem;

namespace editor {

// One piece as the level stores it.
struct PieceState {
  int kind = 0;
  double x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
  friend bool operator==(const PieceState&, const PieceState&) = default;
};

// The level's settings that an edit may change.
struct LevelSettings {
  double width = 0;
  double song = 0;  // index in the song list
  friend bool operator==(const LevelSettings&, const LevelSettings&) = default;
};

struct PieceChange {
  double uid = 0;
  std::optional<PieceState> before, after;  // none: the piece did not exist
};

struct EditStep {
  std::vector<PieceChange> changes;
  LevelSettings before, after;
  uint64_t id = 0;  // the level's revision after the step
};

class EditHistory {
 public:
  static constexpr size_t kLimit = 1000;  // oldest steps go beyond this

  // The level as it stands becomes the starting point: no step to undo or redo.
  void reset(World& w);
  // Compares the level with the committed copy; a difference becomes one step. True if a
  // step was recorded.
  bool commit(World& w);
  // Whether the width or the song differ from the committed copy (cheap: no pieces looked at).
  bool settingsChanged(World& w) const { return !(settingsOf(w) == settings_); }
  bool undo(World& w);
  bool redo(World& w);
  bool canUndo() const { return done_ > 0; }
  bool canRedo() const { return done_ < steps_.size(); }
  size_t steps() const { return steps_.size(); }
  // Names the level's content: equal revisions, equal levels (as far as the history knows).
  uint64_t revision() const { return done_ > 0 ? steps_[done_ - 1].id : baseRevision_; }

  // The level as the editor holds it now.
  static std::unordered_map<double, PieceState> piecesOf(World& w);
  static LevelSettings settingsOf(World& w);

 private:
  void apply(World& w, const EditStep& step, bool forward);
  std::unordered_map<double, PieceState> pieces_;  // the committed copy
  LevelSettings settings_;
  std::vector<EditStep> steps_;
  size_t done_ = 0;  // steps_[0, done_) are applied
  uint64_t nextRevision_ = 1;
  uint64_t baseRevision_ = 0;
};

}  // namespace editor
}  // namespace voltea
