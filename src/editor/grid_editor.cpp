#include "editor/editor_kinds.h"

namespace voltea {

void editor::registerGridEditorKinds(KindRegistry&) {}

}  // namespace voltea
