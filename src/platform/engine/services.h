#pragma once
// The platform services a world hands to the kinds. Backends: sdl/ and net/ for the window
// front end, headless/ for tests and tools.
#include "platform/services/dialogs.h"
#include "platform/services/files.h"
#include "platform/services/http.h"
#include "platform/services/renderer.h"
#include "platform/services/sound.h"
#include "platform/services/system.h"
#include "platform/services/text_input.h"

namespace voltea {

struct Services {
  Sound* sound = nullptr;
  Files* files = nullptr;
  Http* http = nullptr;
  Dialogs* dialogs = nullptr;
  Browser* browser = nullptr;
  WindowMode* window = nullptr;
  Adverts* adverts = nullptr;
  TextInput* textInput = nullptr;
  OsType os = OsType::Desktop;
};

}  // namespace voltea
