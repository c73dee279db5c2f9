#include "editor/autosave.h"

#include <chrono>
#include <future>
#include <map>
#include <optional>

#include "editor/edit_load.h"
#include "editor/edit_session.h"
#include "editor/level_save.h"
#include "platform/engine/world.h"
#include "storage/level_file.h"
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

}  // namespace

std::string recoveryBytes(const LevelDraft& draft) {
  std::string bytes = levelText(draft);
  scrambleBytes(bytes, kScramble);
  return bytes;
}

void autosaveTick(World& w) {
  EditSession& s = session(w);
  AutosaveJob& job = jobs()[&w];
  writeFinished(w, job, false);
  if (s.history.revision() == s.autosavedRevision || !s.unsaved()) {
    s.dirtySinceFrame = -1;
    return;
  }
  if (s.dirtySinceFrame < 0) s.dirtySinceFrame = w.frame();
  if (w.frame() - s.dirtySinceFrame < static_cast<int64_t>(kAutosaveSeconds * w.frameRate())) return;
  if (job.bytes.valid()) return;  // the last one is still being written
  s.autosavedRevision = s.history.revision();
  s.dirtySinceFrame = -1;
  // Only the copy of the pieces is made here; the text and the scrambling are not.
  job.bytes = std::async(std::launch::async, [draft = editorDraft(w)] { return recoveryBytes(draft); });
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
