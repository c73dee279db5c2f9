/*
 * Gets the per-user folder from SDL, frees SDL's string once copied and strips trailing slashes,
 * leaving a lone "/" as it is.
 */
#include "platform/sdl/sdl_paths.h"

#include <SDL.h>

namespace voltea {

std::string defaultDataFolder() {
  char* path = SDL_GetPrefPath("Voltea", "voltea");
  if (!path) return "";
  std::string folder(path);
  SDL_free(path);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace voltea
