#include "menus/menu_kinds.h"

#include "menus/placeholder_menu.h"

namespace voltea {

void registerMenuKinds(KindRegistry& kinds) { registerPlaceholderMenu(kinds); }

}  // namespace voltea
