/*
 * Picks SDL's software renderer on a Linux machine without graphics device nodes and an
 * accelerated one otherwise, each falling back if creation fails.
 */
#include "platform/sdl/sdl_render_choice.h"

#include <filesystem>
#include <system_error>

namespace voltea {

bool lacksGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return false;
  // One entry is enough; a missing folder sets ec and gives an empty loop instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    (void)entry;
    return false;
  }
  return true;
#else
  return false;
#endif
}

SDL_Renderer* createGameRenderer(SDL_Window* window) {
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  // A driver hint that is set skips the device check.
  bool software = (!chosen || !*chosen) && lacksGraphicsDevice();
  if (software) {
    // The window's pixels are handed to X directly, not through a GL context.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return r;
  }
  if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) return r;
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace voltea
