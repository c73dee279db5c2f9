#pragma once
// Sound on the SDL_mixer device. Short effects play as pre-rendered chunks; songs are rendered
// as they play by a worker thread (FluidSynth) and fed to a mixer channel, so that no frame
// ever waits for sound.
//
// The main program creates one after SDL_Init and keeps it for the whole run:
//   voltea::SdlSound sound({.sounds = &book});   // default soundfont, 44.1 kHz
//   ... each frame: sound.advance(frameSeconds);
// It opens the audio subsystem and the mixer itself if nobody has. Without an audio device it
// plays nothing but keeps each sound's length, exactly like the headless backend.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/headless/headless_sound.h"
#include "platform/services/sound.h"

struct Mix_Chunk;

namespace voltea {
namespace audio {
class AudioStream;
class SoundBook;
class MusicStreamer;
}  // namespace audio

struct SdlSoundOptions {
  const audio::SoundBook* sounds = nullptr;  // the game's sounds; none without it
  std::string soundfont;  // "" = the system's General MIDI soundfont
  int frequency = 44100;
  int deviceBufferFrames = 1024;
};

class SdlSound final : public Sound {
 public:
  explicit SdlSound(SdlSoundOptions options = {});
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // False when no audio device could be opened and the sounds are only timed.
  bool hasDevice() const { return !silent_; }

  void play(const std::string& name, bool loop) override;
  void stop(const std::string& name) override;
  void stopAll() override;
  bool isPlaying(const std::string& name) const override;
  void pauseAll() override;
  void resumeAll() override;
  void advance(double seconds) override;
  void setVolume(double music, double effects) override;
  std::vector<std::string> playingNames() const override;
  std::vector<std::string> pausedNames() const override;

 private:
  struct Playing {
    std::string name;
    int channel;
    Mix_Chunk* chunk;                            // a pre-rendered sound, or
    std::shared_ptr<audio::AudioStream> stream;  // one rendered as it plays
    bool paused;
  };

  bool openDevice(const SdlSoundOptions& options);
  bool alive(const Playing& p) const;
  void halt(Playing& p);
  void sweep();
  int freeChannel() const;
  Mix_Chunk* chunkFor(const std::string& name);
  std::vector<std::string> names(bool paused) const;
  // The mixer's channel volume for a sound: songs and loops follow the music level, short
  // cues the effects level.
  int mixerVolume(const std::string& name) const;

  bool silent_ = true;
  bool ownsSubsystem_ = false;
  bool ownsMixer_ = false;
  const audio::SoundBook* book_;
  std::optional<HeadlessSound> timing_;  // used only without a device
  std::unique_ptr<audio::MusicStreamer> streamer_;
  std::vector<std::uint8_t> silence_;
  Mix_Chunk* silentChunk_ = nullptr;  // carries a stream on its channel
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::vector<Playing> playing_;
  double musicVolume_ = 1, effectsVolume_ = 1;
};

}  // namespace voltea
