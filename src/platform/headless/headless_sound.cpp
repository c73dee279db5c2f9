/*
 * Keeps a list of running sounds, each with the ticks it has left, and lets advance() count them
 * down and drop those that have run out. The same name may be in the list several times, since
 * each play adds an entry.
 */
#include "platform/headless/headless_sound.h"

#include <algorithm>
#include <cmath>

namespace voltea {

HeadlessSound::HeadlessSound(std::unordered_map<std::string, double> lengths, int tickRate)
    : tickRate_(tickRate) {
  // Half a second at 44100 ticks becomes 22050, which lasts fifteen frames of 1470 ticks at 30
  // fps.
  for (const auto& [name, seconds] : lengths) lengths_.emplace(name, std::llround(seconds * tickRate_));
}

void HeadlessSound::play(const std::string& name, bool loop) {
  auto length = lengths_.find(name);
  if (length == lengths_.end()) return;
  // A sound without length would never be heard, but a loop may start since its length is ignored.
  if (!loop && length->second <= 0) return;
  playing_.push_back({name, length->second, loop, false});
}

void HeadlessSound::stop(const std::string& name) {
  std::erase_if(playing_, [&](const Playing& p) { return p.name == name; });
}

void HeadlessSound::stopAll() { playing_.clear(); }

bool HeadlessSound::isPlaying(const std::string& name) const {
  // A paused sound still counts as playing, although playingNames() leaves it out.
  return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.name == name; });
}

void HeadlessSound::pauseAll() {
  for (Playing& p : playing_) p.paused = true;
}

void HeadlessSound::resumeAll() {
  for (Playing& p : playing_) p.paused = false;
}

void HeadlessSound::advance(double seconds) {
  const std::int64_t ticks = std::llround(seconds * tickRate_);
  if (ticks <= 0) return;
  for (Playing& p : playing_) {
    if (!p.paused && !p.loop) p.remaining -= ticks;
  }
  std::erase_if(playing_, [](const Playing& p) { return !p.loop && p.remaining <= 0; });
}

std::vector<std::string> HeadlessSound::playingNames() const {
  std::vector<std::string> names;
  for (const Playing& p : playing_) {
    if (!p.paused) names.push_back(p.name);
  }
  std::sort(names.begin(), names.end());
  // unique() drops only neighbouring duplicates, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::string> HeadlessSound::pausedNames() const {
  std::vector<std::string> names;
  for (const Playing& p : playing_) {
    if (p.paused) names.push_back(p.name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace voltea
