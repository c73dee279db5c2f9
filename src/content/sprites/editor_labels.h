#pragma once
// The words on the editor's labelled buttons, by sprite name ("" for a sprite without one).
#include <string_view>

namespace voltea {

std::string_view editorButtonLabel(std::string_view sprite);

}  // namespace voltea
