// Kept apart from the window: the X11 headers define names (None, Bool) the game uses.
#include "platform/sdl/sdl_window_placement.h"

#include <SDL2/SDL_syswm.h>

namespace voltea {

namespace {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(VOLTEA_HAVE_X11)
// Whether an X11 window manager runs: it is the one that acts on a full-screen request.
bool hasWindowManager(Display* display) {
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                               &type, &format, &count, &after, &data);
  bool found = got == Success && data && count == 1;
  if (data) XFree(data);
  return found;
}
#endif
}  // namespace

void placeWithoutWindowManager(SDL_Window* window, const SDL_Rect& bounds) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(VOLTEA_HAVE_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  if (hasWindowManager(display)) return;
  XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, unsigned(bounds.w), unsigned(bounds.h));
  XFlush(display);
#else
  (void)window, (void)bounds;
#endif
}

}  // namespace voltea
