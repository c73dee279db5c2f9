#pragma once
// The short note-based cues, written out note by note.
#include "platform/audio/score.h"

namespace voltea::music {

Score completionJingle(double seconds);      // WINNER: a brass fanfare
Score levelSelectJingle(double seconds);     // level_selection: a rising sparkle

}  // namespace voltea::music
