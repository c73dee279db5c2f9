#pragma once
// Turns a sound of the book into PCM: as a source that renders as it is played, or whole.
#include <memory>
#include <optional>
#include <string_view>

#include "platform/audio/pcm.h"
#include "platform/audio/sound_book.h"
#include "platform/audio/synth_pool.h"

namespace voltea::audio {

// A source for sound `name` of `book` (nullptr for an unknown name). Note-based sounds take a
// synth from `pool` and give it back when the source is destroyed. A looped source never ends;
// otherwise it yields exactly the book's length in frames.
std::unique_ptr<PcmSource> openSound(const SoundBook& book, std::string_view name, bool loop, SynthPool& pool);

// The whole of one play of `name` (one cycle of a loop), or nothing for an unknown name.
std::optional<Pcm> renderSound(const SoundBook& book, std::string_view name, SynthPool& pool);

}  // namespace voltea::audio
