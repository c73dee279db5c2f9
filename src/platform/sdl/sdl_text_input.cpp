/*
 * Switches SDL's own text-input state on and off, and keeps no copy of it.
 */
#include "platform/sdl/sdl_text_input.h"

#include <SDL2/SDL.h>

namespace voltea {

void SdlTextInput::start() { SDL_StartTextInput(); }
void SdlTextInput::stop() { SDL_StopTextInput(); }
bool SdlTextInput::active() const { return SDL_IsTextInputActive() == SDL_TRUE; }

}  // namespace voltea
