#include "editor/autosave.h"

#include <chrono>
#include <future>
#include <map>
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "editor/edit_load.h"
#include "editor/editor_core.h"
#include "editor/edit_session.h"
#include "editor/editor_items.h"
#include "editor/level_save.h"
#include "platform/engine/world.h"
#include "storage/level_file.h"
#include "storage/level_ids.h"
#include "storage/scrambler.h"

namespace voltea::editor {

namespace {

struct AutosaveJob {
  std::future<std::string> bytes;
  bool recovered = false;  // this visit began with a recovered level
};

// Beside the session: a write under way belongs to the game, not to the editor's room.
std::map<const World*, AutosaveJob>& jobs() {
  static std::map<const World*, AutosaveJob> all;
  return all;
}

void writeFinished(World& w, AutosaveJob& job, bool wait) {
  if (!job.bytes.valid()) return;
  if (!wait && job.bytes.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  std::string bytes = job.bytes.get();
  if (Files* files = w.services().files) files->writeInBackground(kRecoveryFile, std::move(bytes));
}

// What the frame hands to the writer: plain numbers and the names of kinds, which the kind
// registry keeps for the whole run. The records are made off the frame loop.
struct PieceCopy {
  double uid;
  std::string_view kind;
  double x, y, xscale, yscale, angle;
};

struct LevelCopy {
  double width = 0;
  int musicType = 0;
  std::string song;
  std::vector<PieceCopy> pieces;
};

LevelCopy copyOf(World& w) {
  LevelCopy copy;
  LevelDraft header = editorDraftHeader(w);
  copy.width = header.width;
  copy.musicType = header.musicType;
  copy.song = std::move(header.song);
  copy.pieces.reserve(w.count<EditorItem>());
  w.forEach<EditorItem>([&](EditorItem& i) {
    copy.pieces.push_back({i.uid, i.kindInfo().name, i.x, i.y, i.xscale, i.yscale, i.angle});
  });
  return copy;
}

LevelDraft draftOf(LevelCopy copy) {
  std::stable_sort(copy.pieces.begin(), copy.pieces.end(),
                   [](const PieceCopy& a, const PieceCopy& b) { return a.uid < b.uid; });
  LevelDraft draft;
  draft.width = copy.width;
  draft.musicType = copy.musicType;
  draft.song = std::move(copy.song);
  for (const PieceCopy& p : copy.pieces)
    if (auto id = identifierOfEditorKind(p.kind))
      draft.records.push_back({p.x, p.y, p.xscale, p.yscale, p.angle, std::string(*id)});
  return draft;
}

}  // namespace

std::string recoveryBytes(const LevelDraft& draft) {
  std::string bytes = levelText(draft);
  scrambleBytes(bytes, kScramble);
  return bytes;
}

void autosaveTick(World& w) {
  EditSession& s = session(w);
  AutosaveJob& job = jobs()[&w];
  // Handed to the files the frame after it began: the writer has had a whole frame for a
  // few milliseconds of work, and the file appears at the same frame in every run.
  writeFinished(w, job, true);
  if (s.history.revision() == s.autosavedRevision || !s.unsaved()) {
    s.dirtySinceFrame = -1;
    return;
  }
  if (s.dirtySinceFrame == -1) s.dirtySinceFrame = w.frame();
  if (w.frame() - s.dirtySinceFrame < static_cast<int64_t>(kAutosaveSeconds * w.frameRate())) return;
  if (job.bytes.valid()) return;  // the last one is still being written
  s.autosavedRevision = s.history.revision();
  s.dirtySinceFrame = -1;
  // Only a copy of the pieces' numbers is made here; records, text and scrambling are not.
  job.bytes = std::async(std::launch::async, [copy = copyOf(w)]() mutable { return recoveryBytes(draftOf(std::move(copy))); });
}

void finishAutosave(World& w) {
  auto it = jobs().find(&w);
  if (it != jobs().end()) writeFinished(w, it->second, true);
  if (auto* disk = dynamic_cast<DiskFiles*>(w.services().files)) disk->flush();
}

void writeRecoveryNow(World& w) {
  finishAutosave(w);
  EditSession& s = session(w);
  if (Files* files = w.services().files) files->write(kRecoveryFile, recoveryBytes(editorDraft(w)));
  s.autosavedRevision = s.history.revision();
}

void keepUnsavedLevelAtGameEnd(World& w) {
  EditSession& s = session(w);
  Files* files = w.services().files;
  if (files && s.playing) {
    // A run from the editor: the level it began with is the editor's level.
    if (s.unsaved() && s.autosavedRevision != s.history.revision()) {
      finishAutosave(w);
      files->write(kRecoveryFile, recoveryBytes(s.playDraft));
      s.autosavedRevision = s.history.revision();
    }
  } else if (files && w.roomName() == kRoom) {
    s.history.commit(w);  // a drag under way counts too: there is no later frame
    if (s.unsaved() && s.autosavedRevision != s.history.revision()) writeRecoveryNow(w);
  }
  finishAutosave(w);
}

void dropRecovery(World& w) {
  finishAutosave(w);
  if (Files* files = w.services().files)
    if (files->exists(kRecoveryFile)) files->remove(kRecoveryFile);
}

void offerRecovery(World& w) {
  AutosaveJob& job = jobs()[&w];
  finishAutosave(w);
  job.recovered = false;
  Files* files = w.services().files;
  Dialogs* dialogs = w.services().dialogs;
  if (!files || !dialogs || !files->exists(kRecoveryFile)) return;
  std::optional<std::string> plain = readScrambled(*files, kRecoveryFile);
  if (!plain || !dialogs->question(kRecoverQuestion)) {
    files->remove(kRecoveryFile);
    return;
  }
  placeEditedLevel(w, readEditedLevel(*plain));
  job.recovered = true;
}

void forgetAutosave(World& w) { jobs().erase(&w); }

bool recoveredThisVisit(World& w) {
  auto it = jobs().find(&w);
  return it != jobs().end() && it->second.recovered;
}

}  // namespace voltea::editor
