#pragma once
// Sound playback. Sounds are named as the game names them ("sound7", "DEADTH", level songs);
// the catalogue of names, lengths and note data lives in content/.
#include <string>
#include <vector>

namespace voltea {

class Sound {
 public:
  virtual ~Sound() = default;

  // Starts `name` from its beginning (a second instance if it is already playing).
  // Unknown names are ignored.
  virtual void play(const std::string& name, bool loop) = 0;
  virtual void stop(const std::string& name) = 0;
  virtual void stopAll() = 0;
  // True while any instance of `name` is playing or paused (paused sounds still count).
  virtual bool isPlaying(const std::string& name) const = 0;
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;

  // Called once per frame with the frame's length; the headless backend advances its clock
  // by it so that "is it playing" changes exactly as with the real device.
  virtual void advance(double seconds) = 0;

  // Loudness of songs and of effects, 0 (silent) to 1 (as rendered), for what plays now and
  // what starts later. Backends without a device ignore it.
  virtual void setVolume(double /*music*/, double /*effects*/) {}

  // For the state dump: names currently playing (not paused) and paused, sorted.
  virtual std::vector<std::string> playingNames() const = 0;
  virtual std::vector<std::string> pausedNames() const = 0;
};

}  // namespace voltea
