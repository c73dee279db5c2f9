/*
 * Presents the game's sound catalogue to the sound backends through the SoundBook interface. The
 * catalogue is copied once into an owned list with an index by name beside it; lookups go through
 * the index, while requests for notes pass straight to composeSound.
 */
#include "content/music/game_sound_book.h"

#include "content/music/composer.h"
#include "content/music/sound_catalogue.h"

namespace voltea::music {
namespace {

class GameSoundBook final : public audio::SoundBook {
 public:
  GameSoundBook() {
    for (const SoundInfo& info : soundCatalogue()) {
      audio::SoundEntry e;
      e.name = std::string(info.name);
      e.seconds = info.seconds;
      e.noise = info.kind == SoundKind::NoiseEffect;
      e.shortCue = info.kind == SoundKind::Jingle || info.kind == SoundKind::NoiseEffect;
      entries_.push_back(std::move(e));
    }
    // Positions stay right wherever the vector's storage lies. If a name came twice, emplace would
    // keep the first entry.
    for (size_t i = 0; i < entries_.size(); ++i) byName_.emplace(entries_[i].name, i);
  }
  const std::vector<audio::SoundEntry>& sounds() const override { return entries_; }
  const audio::SoundEntry* find(std::string_view name) const override {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &entries_[it->second];
  }
  std::optional<Score> compose(std::string_view name) const override { return composeSound(name); }

 private:
  std::vector<audio::SoundEntry> entries_;
  std::unordered_map<std::string, size_t> byName_;
};

}  // namespace

const audio::SoundBook& gameSoundBook() {
  static const GameSoundBook book;
  return book;
}

}  // namespace voltea::music
