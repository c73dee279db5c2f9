#pragma once
// Registration of the editor's kinds, one routine per file of kinds.
#include "platform/engine/kind_registry.h"

namespace voltea::editor {

void registerItemKinds(KindRegistry& k);
void registerCoreKinds(KindRegistry& k);
void registerToolBarKinds(KindRegistry& k);
void registerPaletteKinds(KindRegistry& k);
void registerSettingsKinds(KindRegistry& k);
void registerSaveKinds(KindRegistry& k);
void registerGridEditorKinds(KindRegistry& k);
void registerHistoryKinds(KindRegistry& k);
void registerSelectionKinds(KindRegistry& k);
void registerPlayKinds(KindRegistry& k);
void registerGridLevelKinds(KindRegistry& k);

}  // namespace voltea::editor
