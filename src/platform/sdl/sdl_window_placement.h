#pragma once
// Window placement the window system leaves undone.
#include <SDL2/SDL.h>

namespace voltea {

// Without a window manager nobody acts on SDL's full-screen request: SDL then draws for the
// whole display while the window keeps its old size, so the picture is cropped and clicks
// miss. There the window is moved and sized to `bounds` by hand; with one it does nothing.
void placeWithoutWindowManager(SDL_Window* window, const SDL_Rect& bounds);

}  // namespace voltea
