/*
 * Registers the editor's kinds in the one registry it is given, handing each group to its own
 * routine; a group dropped from the list stays unregistered.
 */
#include "editor/editor_kinds.h"

#include "editor/editor_items.h"

namespace voltea {

void registerEditorKinds(KindRegistry& k) {
  editor::registerItemKinds(k);
  editor::registerCoreKinds(k);
  editor::registerToolBarKinds(k);
  editor::registerPaletteKinds(k);
  editor::registerSettingsKinds(k);
  editor::registerSaveKinds(k);
  editor::registerGridEditorKinds(k);
  editor::registerHistoryKinds(k);
  editor::registerSelectionKinds(k);
  editor::registerPlayKinds(k);
  editor::registerGridLevelKinds(k);
}

}  // namespace voltea
