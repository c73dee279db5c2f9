#pragma once
// What the sound backends know of the game's sounds: their names, how long one play lasts and
// their note data. The game's content fills it in; the backends never look further up.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/score.h"

namespace voltea::audio {

struct SoundEntry {
  std::string name;
  double seconds = 0;     // one play; one cycle of a loop
  bool noise = false;     // synthesised directly (an explosion), not from notes
  bool shortCue = false;  // short enough to be rendered whole before it is first played
};

class SoundBook {
 public:
  virtual ~SoundBook() = default;
  virtual const std::vector<SoundEntry>& sounds() const = 0;
  // The entry for `name`, or nullptr.
  virtual const SoundEntry* find(std::string_view name) const = 0;
  // The notes of note-based sound `name`; nothing for noise or an unknown name.
  virtual std::optional<music::Score> compose(std::string_view name) const = 0;

  std::unordered_map<std::string, double> lengths() const {
    std::unordered_map<std::string, double> out;
    for (const SoundEntry& e : sounds()) out.emplace(e.name, e.seconds);
    return out;
  }
  std::vector<std::string> shortCues() const {
    std::vector<std::string> out;
    for (const SoundEntry& e : sounds())
      if (e.shortCue) out.push_back(e.name);
    return out;
  }
};

}  // namespace voltea::audio
