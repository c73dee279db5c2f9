/*
 * Turns two snapshots of the level into a step, and a step back into a level. Pieces are matched
 * by uid, so one that was deleted and brought back is still the same piece to older steps. commit
 * compares the live pieces with pieces_ and appends a step; undo and redo move done_ along steps_
 * and hand one step to apply, which changes the room and pieces_ together. Without a reset before
 * the first commit, the whole level would count as newly made.
 */
#include "editor/edit_history.h"

#include <algorithm>
#include <string>

#include "editor/edit_session.h"
#include "editor/editor_core.h"
#include "editor/editor_items.h"
#include "platform/engine/world.h"
#include "shell/globals.h"
#include "storage/level_ids.h"

namespace voltea::editor {

namespace {

PieceState stateOf(const EditorItem& item) {
  return PieceState{item.kind(), item.x, item.y, item.xscale, item.yscale, item.angle};
}

// Clears the gesture flags too: a piece just made by create is carried and would follow the cursor
// away from the place set here.
void put(EditorItem& item, const PieceState& s) {
  item.x = s.x;
  item.y = s.y;
  item.xscale = s.xscale;
  item.yscale = s.yscale;
  item.angle = s.angle;
  item.carried = item.rotating = item.scaling = item.clickPending = false;
}

void applySettings(World& w, const LevelSettings& s) {
  if (w.roomWidth() != static_cast<int>(s.width)) {
    w.setRoomSize(static_cast<int>(s.width), w.roomHeight());
    if (ob_editor_camara* cam = camera(w)) {
      cam->maxx = s.width;
      // The camera stays inside a level that has become narrower.
      double right = s.width - kCameraHalf;
      // Narrowing from 2500 to 2000 gives right = 1650, so a camera at 2150 comes back to 1650;
      // below a width of 700 xstart wins.
      if (cam->x > right) cam->x = std::max(cam->xstart, right);
      cam->placeOutsideFloor();
    }
  }
  Globals& g = globalsOf(w);
  g.esong = s.song;
  auto songs = levelSongs();
  size_t i = static_cast<size_t>(std::clamp(static_cast<int>(s.song), 0, static_cast<int>(songs.size()) - 1));
  g.lamusica = std::string(songs[i].internal);
}

}  // namespace

std::unordered_map<double, PieceState> EditHistory::piecesOf(World& w) {
  std::unordered_map<double, PieceState> out;
  out.reserve(w.count<EditorItem>() * 2);
  w.forEach<EditorItem>([&](EditorItem& item) { out[item.uid] = stateOf(item); });
  return out;
}

LevelSettings EditHistory::settingsOf(World& w) {
  return LevelSettings{static_cast<double>(w.roomWidth()), globalsOf(w).esong};
}

void EditHistory::reset(World& w) {
  pieces_ = piecesOf(w);
  settings_ = settingsOf(w);
  steps_.clear();
  done_ = 0;
  baseRevision_ = nextRevision_++;
}

bool EditHistory::commit(World& w) {
  auto now = piecesOf(w);
  LevelSettings settings = settingsOf(w);
  EditStep step;
  for (const auto& [uid, state] : now) {
    auto old = pieces_.find(uid);
    if (old == pieces_.end())
      step.changes.push_back({uid, std::nullopt, state});
    else if (!(old->second == state))
      step.changes.push_back({uid, old->second, state});
  }
  for (const auto& [uid, state] : pieces_)
    if (!now.count(uid)) step.changes.push_back({uid, state, std::nullopt});
  if (step.changes.empty() && settings == settings_) return false;
  // Pieces come back in the order they were first made.
  std::sort(step.changes.begin(), step.changes.end(),
            [](const PieceChange& a, const PieceChange& b) { return a.uid < b.uid; });
  step.before = settings_;
  step.after = settings;
  step.id = nextRevision_++;
  pieces_ = std::move(now);
  settings_ = settings;
  // An edit after undo ends the redo branch: with 5 steps and done_ at 3, the last two go before
  // the new one is added.
  steps_.resize(done_);
  steps_.push_back(std::move(step));
  if (steps_.size() > kLimit) {
    // The dropped step can no longer be undone, so undoing all the rest leaves the level as that
    // step made it; its id becomes the base revision.
    baseRevision_ = steps_.front().id;
    steps_.erase(steps_.begin());
  }
  done_ = steps_.size();
  return true;
}

bool EditHistory::undo(World& w) {
  if (!canUndo()) return false;
  apply(w, steps_[--done_], false);
  return true;
}

bool EditHistory::redo(World& w) {
  if (!canRedo()) return false;
  apply(w, steps_[done_++], true);
  return true;
}

void EditHistory::apply(World& w, const EditStep& step, bool forward) {
  EditSession& s = session(w);
  // While this is up, pieces made or destroyed below don't mark the level as touched.
  s.applying = true;
  std::unordered_map<double, EditorItem*> live;
  live.reserve(step.changes.size() * 2);
  for (const PieceChange& c : step.changes) live.emplace(c.uid, nullptr);
  w.forEach<EditorItem>([&](EditorItem& item) {
    auto it = live.find(item.uid);
    if (it != live.end()) it->second = &item;
  });
  for (const PieceChange& c : step.changes) {
    const std::optional<PieceState>& target = forward ? c.after : c.before;
    EditorItem* item = live[c.uid];
    if (!target) {
      if (item) item->destroy();
      pieces_.erase(c.uid);
      continue;
    }
    if (!item) item = dynamic_cast<EditorItem*>(w.create(target->kind, target->x, target->y));
    if (!item) continue;
    // create has drawn a new uid; the old one goes back on so that other steps for this piece
    // still find it.
    item->uid = c.uid;
    put(*item, *target);
    pieces_[c.uid] = *target;
  }
  settings_ = forward ? step.after : step.before;
  applySettings(w, settings_);
  s.applying = false;
  s.touched = false;
}

}  // namespace voltea::editor
