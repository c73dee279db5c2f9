#pragma once
// Whole files at any path, written through the game's own temporary-file-and-rename.
#include <optional>
#include <string>
#include <string_view>

namespace voltea::tool {

std::optional<std::string> readPath(const std::string& path);
bool writePath(const std::string& path, std::string_view bytes);

}  // namespace voltea::tool
