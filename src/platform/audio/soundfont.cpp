/*
 * Probes fixed system paths in order of preference; the first that is a regular file wins.
 */
#include "platform/audio/soundfont.h"

#include <filesystem>
#include <system_error>

namespace voltea::audio {

std::string defaultSoundfontPath() {
  static const char* const kCandidates[] = {
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",
  };
  for (const char* path : kCandidates) {
    // With an error code passed, a failed lookup counts as false instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return {};
}

}  // namespace voltea::audio
