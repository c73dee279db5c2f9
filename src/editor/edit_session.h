#pragma once
// What the editor keeps outside its room: the undo history, whether the level has unsaved
// changes, the autosave clock and, while the level is being played from the editor, the
// editor's whole state to come back to. One session per running game; a fresh visit of the
// editor starts a fresh one, and a visit ends it.
#include <cstdint>
#include <string>

#include "editor/edit_history.h"
#include "storage/level_file.h"

namespace voltea {

class World;

namespace editor {

struct EditSession {
  EditHistory history;
  double nextUid = 1;
  bool applying = false;   // undo, redo or a restore is changing the pieces
  bool touched = false;    // something may have changed since the last commit
  uint64_t savedRevision = 0;     // the revision on disk (the level file or nothing)
  uint64_t verifiedRevision = UINT64_MAX;  // beaten from the start in this revision
  uint64_t autosavedRevision = 0;  // the revision in the recovery file
  int64_t dirtySinceFrame = -1;    // first frame with changes not in the recovery file
  std::string levelName;           // the name it was opened or last saved under
  double loadedFlag = 0;           // the verified flag of the file it was opened from

  // Play from the editor: the editor's state to restore, and how the run was started.
  std::string returnState;
  LevelDraft playDraft;    // the level as it was when the run began
  bool playing = false;
  bool entered = false;    // the run's room has started once: a restart ends the run
  bool restoreAsked = false;
  bool fromStart = false;
  bool practice = false;
  double entryX = 0;     // level x the ball enters at
  double entryShift = 0;  // pieces are moved this far left
  uint64_t loadedRevision = UINT64_MAX;  // the revision the level was opened with

  bool unsaved() const { return history.revision() != savedRevision; }
};

// The session of this world's game; created on first use.
EditSession& session(World& w);
// A fresh session for a fresh visit of the editor.
void resetSession(World& w);
// Ends the session: the history goes with it.
void endSession(World& w);

}  // namespace editor
}  // namespace voltea
