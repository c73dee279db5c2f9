#include "platform/audio/fluid_synth.h"

#include <fluidsynth.h>

#include <cstring>
#include <mutex>

namespace voltea::audio {
namespace {

// FluidSynth reports missing presets and the like on stderr; only errors matter to us.
void quietLogs() {
  static std::once_flag once;
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  });
}

}  // namespace

FluidSynth::FluidSynth(int rate, const std::string& soundfont) : rate_(rate) {
  quietLogs();
  settings_ = new_fluid_settings();
  if (!settings_) return;
  fluid_settings_setnum(settings_, "synth.sample-rate", rate);
  fluid_settings_setnum(settings_, "synth.gain", 0.65);
  fluid_settings_setint(settings_, "synth.polyphony", 64);
  fluid_settings_setint(settings_, "synth.chorus.active", 0);
  fluid_settings_setint(settings_, "synth.reverb.active", 1);
  // Each instance belongs to one thread at a time, so FluidSynth's own locking is not needed.
  fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
  synth_ = new_fluid_synth(settings_);
  if (!synth_) return;
  // Linear interpolation: half the cost of the default, and no audible loss on these sounds.
  fluid_synth_set_interp_method(synth_, -1, FLUID_INTERP_LINEAR);
  if (!soundfont.empty()) {
    int id = fluid_synth_sfload(synth_, soundfont.c_str(), 1);
    soundfontId_ = id == FLUID_FAILED ? -1 : id;
  }
}

FluidSynth::~FluidSynth() {
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
}

void FluidSynth::reset() {
  if (synth_) fluid_synth_system_reset(synth_);
}

void FluidSynth::setUp(const music::Instrument& instrument) {
  if (!synth_) return;
  const int ch = instrument.channel;
  if (ch != music::kDrumChannel) fluid_synth_program_change(synth_, ch, instrument.program);
  fluid_synth_cc(synth_, ch, 7, instrument.volume);
  fluid_synth_cc(synth_, ch, 10, instrument.pan);
  fluid_synth_cc(synth_, ch, 91, instrument.reverb);
}

void FluidSynth::noteOn(int channel, int key, int velocity) {
  if (synth_) fluid_synth_noteon(synth_, channel, key, velocity);
}

void FluidSynth::noteOff(int channel, int key) {
  if (synth_) fluid_synth_noteoff(synth_, channel, key);
}

void FluidSynth::render(std::int16_t* stereo, std::size_t frames) {
  if (!synth_ || frames == 0) {
    std::memset(stereo, 0, frames * 2 * sizeof(std::int16_t));
    return;
  }
  fluid_synth_write_s16(synth_, static_cast<int>(frames), stereo, 0, 2, stereo, 1, 2);
}

}  // namespace voltea::audio
