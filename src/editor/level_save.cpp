/*
 * Turns the pieces standing in the editor into a level draft and writes it under a chosen name. A
 * save commits pending edits first, then checks the song and the name, writes the file and marks
 * it with the flag its content has earned. The session's history revisions tie these steps
 * together: comparing them shows whether the level is still the one that was opened or beaten. The
 * session is updated only after the write succeeded.
 */
#include "editor/level_save.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "editor/autosave.h"
#include "editor/edit_session.h"
#include "editor/editor_items.h"
#include "editor/history_control.h"
#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "shell/globals.h"
#include "storage/level_ids.h"
#include "storage/level_names.h"
#include "storage/library.h"

namespace voltea {

LevelDraft editorDraftHeader(World& w) {
  Globals& g = globalsOf(w);
  LevelDraft draft;
  draft.width = w.roomWidth();
  // A value that gives no int is stored as type 0, the type for which a test run looks up `song`.
  draft.musicType = truncatedTo<int>(g.musicaOnline).value_or(0);
  draft.song = g.lamusica;
  return draft;
}

LevelDraft editorDraft(World& w) {
  LevelDraft draft = editorDraftHeader(w);
  // In the order the pieces were first made: a piece that an undo brings back keeps its place.
  std::vector<std::pair<double, LevelRecord>> ordered;
  w.forEach<EditorItem>([&](EditorItem& item) {
    auto id = identifierOfEditorKind(item.kindInfo().name);
    if (!id) return;  // markers are never stored
    ordered.push_back({item.uid, {item.x, item.y, item.xscale, item.yscale, item.angle, std::string(*id)}});
  });
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  draft.records.reserve(ordered.size());
  for (auto& [uid, record] : ordered) draft.records.push_back(std::move(record));
  return draft;
}

bool saveEditorLevel(World& w, const std::string& name) {
  editor::commitEdits(w);
  Globals& g = globalsOf(w);
  // Without a dialog service the refusals below are silent, and only the false result tells the
  // caller.
  Dialogs* dialogs = w.services().dialogs;
  auto tell = [dialogs](std::string_view text) {
    if (dialogs) dialogs->message(std::string(text));
  };
  if (g.lamusica.empty()) {
    tell(kNoSongText);
    return false;
  }
  if (name.find(':') != std::string::npos) {
    tell(kColonText);
    return false;
  }
  if (name.empty() || name.find_first_of("/\\") != std::string::npos) return false;
  if (!w.services().files) return false;
  Files& files = *w.services().files;
  SaveOutcome outcome;
  auto listed = readLevelList(files);
  auto file = localLevelFile(name);
  if (file && std::find(listed.begin(), listed.end(), name) != listed.end()) {
    // The editor stays open and saves again and again: a name already listed is not listed
    // once more (My Levels would show the level once per save).
    if (!saveLevelFile(files, *file, editorDraft(w))) outcome.result = SaveResult::WriteFailed;
  } else {
    outcome = saveLevelToLibrary(files, name, editorDraft(w));
  }
  if (outcome.result == SaveResult::NameRefused) {
    tell(levelNameMessage(outcome.problem));
    return false;
  }
  if (outcome.result == SaveResult::WriteFailed) {
    tell(kSaveFailedText);
    return false;
  }
  editor::EditSession& s = editor::session(w);
  uint64_t revision = s.history.revision();
  // Opened at revision 3 and still at 3, the level keeps its loaded flag; at 4 it starts again
  // from 0. Only a plain saved flag is raised to verified, so an unchanged uploaded level stays
  // uploaded.
  double flag = revision == s.loadedRevision ? s.loadedFlag : 0;
  if (revision == s.verifiedRevision && flag == kFlagSaved) flag = kFlagVerified;
  if (file) {
    if (flag == kFlagVerified) markLevelVerified(*w.services().files, *file);
    if (flag == kFlagUploaded) markLevelUploaded(*w.services().files, *file);
  }
  // Reached only on success: a failed write leaves the old saved revision and the recovery copy in
  // place.
  s.savedRevision = revision;
  s.levelName = name;
  editor::dropRecovery(w);
  return true;
}

}  // namespace voltea
