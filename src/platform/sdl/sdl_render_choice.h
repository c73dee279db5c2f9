#pragma once
// Which SDL renderer draws the game: the GPU's when there is one. Without a GPU, OpenGL is a
// CPU rasteriser that costs some 80 MB of memory for nothing SDL's own software renderer does
// not do as well for a 2D game whose art is painted at the size it is shown.
#include <SDL2/SDL.h>

namespace voltea {

// True when this machine has no graphics device OpenGL could use (Linux without a DRM or
// NVIDIA device node); elsewhere the platform's GL is taken to be the GPU's.
bool lacksGraphicsDevice();

// A renderer for the window, or null (SDL_GetError says why). The SDL_RENDER_DRIVER hint,
// when the player sets it, chooses as usual.
SDL_Renderer* createGameRenderer(SDL_Window* window);

}  // namespace voltea
