/*
 * Derives seconds from SDL's performance counter over its frequency, sleeps in whole milliseconds
 * with the fraction cut off, and seeds from the raw counter.
 */
#include "platform/sdl/sdl_clock.h"

#include <SDL2/SDL.h>

namespace voltea {

double SdlClock::seconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlClock::sleep(double seconds) const {
  if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

uint64_t SdlClock::seed() const { return static_cast<uint64_t>(SDL_GetPerformanceCounter()); }

}  // namespace voltea
