#pragma once
// One FluidSynth instance with the General MIDI soundfont loaded. Used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/score.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace voltea::audio {

class FluidSynth {
 public:
  // A synth whose soundfont cannot be loaded still works and renders silence.
  FluidSynth(int rate, const std::string& soundfont);
  ~FluidSynth();
  FluidSynth(const FluidSynth&) = delete;
  FluidSynth& operator=(const FluidSynth&) = delete;

  bool hasSoundfont() const { return soundfontId_ >= 0; }
  int rate() const { return rate_; }

  // Silences every voice and puts every channel back to its defaults.
  void reset();
  void setUp(const music::Instrument& instrument);
  void noteOn(int channel, int key, int velocity);
  void noteOff(int channel, int key);
  void render(std::int16_t* stereo, std::size_t frames);

 private:
  int rate_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  int soundfontId_ = -1;
};

}  // namespace voltea::audio
