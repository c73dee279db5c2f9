#include "editor/level_save.h"

#include "editor/editor_items.h"
#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "shell/globals.h"
#include "storage/level_ids.h"
#include "storage/library.h"

namespace voltea {

LevelDraft editorDraft(World& w) {
  Globals& g = globalsOf(w);
  LevelDraft draft;
  draft.width = w.roomWidth();
  draft.musicType = truncatedTo<int>(g.musicaOnline).value_or(0);
  draft.song = g.lamusica;
  w.forEach<EditorItem>([&](EditorItem& item) {
    auto id = identifierOfEditorKind(item.kindInfo().name);
    if (!id) return;  // markers are never stored
    draft.records.push_back({item.x, item.y, item.xscale, item.yscale, item.angle, std::string(*id)});
  });
  return draft;
}

bool saveEditorLevel(World& w, const std::string& name) {
  Globals& g = globalsOf(w);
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
  SaveOutcome outcome = saveLevelToLibrary(*w.services().files, name, editorDraft(w));
  if (outcome.result == SaveResult::NameRefused) {
    tell(levelNameMessage(outcome.problem));
    return false;
  }
  if (outcome.result == SaveResult::WriteFailed) {
    tell(kSaveFailedText);
    return false;
  }
  return true;
}

}  // namespace voltea
