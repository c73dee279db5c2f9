/*
 * Plays sounds by name through SDL_mixer, or hands every call to a HeadlessSound that keeps time
 * when no usable device opens. With a device, play uses a pre-rendered chunk if the streamer has
 * one; otherwise it starts a stream, which a callback on the audio thread writes over a looping
 * silent chunk. The playing_ list ties each started sound to its channel, and the other calls work
 * from it. Ended sounds stay listed until play or advance sweeps them, so advance belongs in each
 * frame.
 */
#include "platform/sdl/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/music_streamer.h"
#include "platform/audio/sound_book.h"
#include "platform/audio/soundfont.h"

namespace voltea {
namespace {

// Also the range freeChannel searches, so at most this many sounds are tracked at once and play
// drops a further one.
constexpr int kMixerChannels = 32;

// Runs on the audio thread: the channel plays a looping silent chunk whose samples are
// replaced by the stream's.
void SDLCALL pullStream(int /*channel*/, void* stream, int bytes, void* user) {
  // A raw pointer: the shared_ptr in the Playing entry keeps the stream alive while its channel
  // runs.
  auto* source = static_cast<audio::AudioStream*>(user);
  // Bytes become frames of 16-bit samples: with two channels, 4096 bytes are 1024 frames.
  source->pull(static_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / (audio::kChannels * 2));
}

// A book without sounds, for a backend given none.
class NoSounds final : public audio::SoundBook {
 public:
  const std::vector<audio::SoundEntry>& sounds() const override { return none_; }
  const audio::SoundEntry* find(std::string_view) const override { return nullptr; }
  std::optional<music::Score> compose(std::string_view) const override { return std::nullopt; }

 private:
  std::vector<audio::SoundEntry> none_;
};

// The result is kept as a pointer in book_, so the empty book is static and a caller's book must
// outlive the SdlSound.
const audio::SoundBook& bookOf(const SdlSoundOptions& options) {
  static const NoSounds none;
  return options.sounds ? *options.sounds : none;
}

}  // namespace

SdlSound::SdlSound(SdlSoundOptions options) : book_(&bookOf(options)) {
  if (!openDevice(options)) {
    silent_ = true;
    timing_.emplace(book_->lengths(), options.frequency);
    return;
  }
  silent_ = false;
  // Ask the mixer for its real rate: it may have been open already at a rate other than
  // options.frequency, and the streamer has to render at the rate being played.
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  Mix_AllocateChannels(kMixerChannels);
  // One device buffer of zeros; 1024 stereo frames take 4096 bytes. The chunk points into this
  // vector without copying, so it must not be resized while the chunk exists.
  silence_.assign(static_cast<std::size_t>(options.deviceBufferFrames) * audio::kChannels * 2, 0);
  silentChunk_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
  const std::string soundfont = options.soundfont.empty() ? audio::defaultSoundfontPath() : options.soundfont;
  streamer_ = std::make_unique<audio::MusicStreamer>(*book_, frequency, soundfont, book_->shortCues());
}

// Notes in the two owns flags what was opened here, so that the destructor closes that and leaves
// a host's own audio running.
bool SdlSound::openDevice(const SdlSoundOptions& options) {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    ownsSubsystem_ = true;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  // Zero means that no mixer is open yet.
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
    if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, audio::kChannels, options.deviceBufferFrames) != 0) {
      // Undo the subsystem start, so that a failed attempt leaves nothing behind.
      if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      ownsSubsystem_ = false;
      return false;
    }
    ownsMixer_ = true;
    Mix_QuerySpec(&frequency, &format, &channels);
  }
  // Every renderer writes 16-bit stereo; a mixer opened otherwise by someone else is not used.
  return format == AUDIO_S16SYS && channels == audio::kChannels;
}

SdlSound::~SdlSound() {
  if (!silent_) {
    // Streams are halted before the streamer goes, because the audio thread reads them until then.
    for (Playing& p : playing_) halt(p);
    playing_.clear();
    streamer_.reset();
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    if (silentChunk_) Mix_FreeChunk(silentChunk_);
  }
  // Outside the silent_ test, since a mixer opened here but rejected for its format still has to
  // be closed.
  if (ownsMixer_) Mix_CloseAudio();
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Null means the sound has no pre-rendered samples, which sends play on to streaming. That answer
// is not cached, so the streamer is asked again next time.
Mix_Chunk* SdlSound::chunkFor(const std::string& name) {
  if (auto found = chunks_.find(name); found != chunks_.end()) return found->second;
  const audio::Pcm* pcm = streamer_->prerendered(name);
  if (!pcm || pcm->samples.empty()) return nullptr;
  // The samples belong to the streamer, which outlives every chunk.
  auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(pcm->samples.data()));
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(pcm->samples.size() * sizeof(std::int16_t)));
  if (chunk) chunks_.emplace(name, chunk);
  return chunk;
}

// A channel must be absent from playing_ and idle in the mixer: the first test protects entries
// not yet swept, the second channels started by other code.
int SdlSound::freeChannel() const {
  for (int channel = 0; channel < kMixerChannels; ++channel) {
    const bool taken = std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.channel == channel; });
    if (!taken && Mix_Playing(channel) == 0) return channel;
  }
  return -1;
}

// Unknown names are ignored. A name already playing starts again beside the first, on a channel of
// its own.
void SdlSound::play(const std::string& name, bool loop) {
  if (silent_) return timing_->play(name, loop);
  if (!book_->find(name)) return;
  sweep();
  const int channel = freeChannel();
  if (channel < 0) return;
  // Set before the start, so the first samples already have the right level.
  Mix_Volume(channel, mixerVolume(name));
  if (Mix_Chunk* chunk = chunkFor(name)) {
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) == channel) playing_.push_back({name, channel, chunk, nullptr, false});
    return;
  }
  std::shared_ptr<audio::AudioStream> stream = streamer_->start(name, loop);
  // The effect goes on before the channel starts, so the stream is heard from its first frame.
  if (Mix_RegisterEffect(channel, pullStream, nullptr, stream.get()) == 0 ||
      Mix_PlayChannel(channel, silentChunk_, -1) != channel) {
    // Takes the effect off again, or the idle channel would keep a pointer to a stream about to be
    // released.
    Mix_UnregisterAllEffects(channel);
    streamer_->cancel(stream);
    return;
  }
  playing_.push_back({name, channel, nullptr, std::move(stream), false});
}

// Leaves the entry in playing_; callers erase it. A chunk's channel is halted only while it still
// holds that chunk, so a later sound there is not cut off.
void SdlSound::halt(Playing& p) {
  // Halting takes the device's lock, so once it returns the callback no longer reads the stream.
  if (p.chunk == nullptr || Mix_GetChunk(p.channel) == p.chunk) Mix_HaltChannel(p.channel);
  if (p.stream) streamer_->cancel(p.stream);
}

// A stream is asked itself, because its silent chunk loops forever and the channel never reports
// an end. Mix_Playing counts paused channels as playing, so paused sounds survive a sweep.
bool SdlSound::alive(const Playing& p) const {
  if (p.stream) return !p.stream->finished();
  return Mix_Playing(p.channel) != 0 && Mix_GetChunk(p.channel) == p.chunk;
}

void SdlSound::sweep() {
  std::erase_if(playing_, [this](Playing& p) {
    if (alive(p)) return false;
    // For a finished stream this is what stops the silent loop and frees the channel.
    halt(p);
    return true;
  });
}

void SdlSound::stop(const std::string& name) {
  if (silent_) return timing_->stop(name);
  std::erase_if(playing_, [&](Playing& p) {
    if (p.name != name) return false;
    halt(p);
    return true;
  });
}

void SdlSound::stopAll() {
  if (silent_) return timing_->stopAll();
  for (Playing& p : playing_) halt(p);
  playing_.clear();
}

// Checks alive as well, since an entry may have ended after the last sweep. Paused sounds count as
// playing here.
bool SdlSound::isPlaying(const std::string& name) const {
  if (silent_) return timing_->isPlaying(name);
  return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.name == name && alive(p); });
}

// Affects the sounds listed now; one started afterwards plays at once and is not marked paused.
void SdlSound::pauseAll() {
  if (silent_) return timing_->pauseAll();
  for (Playing& p : playing_) {
    Mix_Pause(p.channel);
    p.paused = true;
  }
}

void SdlSound::resumeAll() {
  if (silent_) return timing_->resumeAll();
  for (Playing& p : playing_) {
    Mix_Resume(p.channel);
    p.paused = false;
  }
}

// With a device the sounds run in real time, so the seconds matter only to the headless timing.
void SdlSound::advance(double seconds) {
  if (silent_) return timing_->advance(seconds);
  sweep();
}

int SdlSound::mixerVolume(const std::string& name) const {
  const audio::SoundEntry* entry = book_->find(name);
  double level = entry && entry->shortCue ? effectsVolume_ : musicVolume_;
  // Scales to the mixer's 0 to 128 range: a level of 0.5 gives 64.
  return static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * MIX_MAX_VOLUME));
}

void SdlSound::setVolume(double music, double effects) {
  // NaN (a hand-edited global) counts as silence rather than reaching the mixer.
  musicVolume_ = music >= 0 ? std::min(music, 1.0) : 0;
  effectsVolume_ = effects >= 0 ? std::min(effects, 1.0) : 0;
  if (silent_) return;
  // Channels already running take the new levels at once; later ones read them in play.
  for (const Playing& p : playing_) Mix_Volume(p.channel, mixerVolume(p.name));
}

std::vector<std::string> SdlSound::names(bool paused) const {
  std::vector<std::string> out;
  for (const Playing& p : playing_) {
    if (p.paused == paused && alive(p)) out.push_back(p.name);
  }
  std::sort(out.begin(), out.end());
  // unique drops only neighbours, hence the sort: a name playing twice is listed once.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::string> SdlSound::playingNames() const {
  if (silent_) return timing_->playingNames();
  return names(false);
}

std::vector<std::string> SdlSound::pausedNames() const {
  if (silent_) return timing_->pausedNames();
  return names(true);
}

}  // namespace voltea
