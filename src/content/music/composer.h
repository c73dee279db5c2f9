#pragma once
// Turns the catalogue's sounds into note data. Pure and deterministic: the same name always
// gives the same notes, so a song sounds the same on every run and in every renderer.
#include <optional>
#include <string_view>

#include "platform/audio/score.h"
#include "content/music/song_plan.h"

namespace voltea::music {

// The notes of catalogue sound `name`. Noise effects get a score without notes (their sound
// is synthesised directly); unknown names give nothing.
std::optional<Score> composeSound(std::string_view name);

// A song of exactly `seconds` from its plan: the tempo is stretched a little so that a whole
// number of bars fills the length. A looped song has no intro or ending and joins itself.
Score composeSong(const SongPlan& plan, double seconds, bool looped);

}  // namespace voltea::music
