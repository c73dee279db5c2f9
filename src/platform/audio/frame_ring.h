#pragma once
// A single-producer, single-consumer ring of stereo frames: the render worker writes, the
// audio device's callback reads, and neither ever waits for the other.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/audio/pcm.h"

namespace voltea::audio {

class FrameRing {
 public:
  explicit FrameRing(std::size_t capacityFrames) : buffer_(capacityFrames * kChannels), capacity_(capacityFrames) {}

  std::size_t readable() const { return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed); }
  std::size_t writable() const { return capacity_ - (write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire)); }

  // Producer side. `count` must not exceed writable().
  void push(const std::int16_t* frames, std::size_t count) {
    const std::size_t at = write_.load(std::memory_order_relaxed);
    for (std::size_t done = 0; done < count;) {
      const std::size_t offset = (at + done) % capacity_;
      const std::size_t n = std::min(count - done, capacity_ - offset);
      std::memcpy(buffer_.data() + offset * kChannels, frames + done * kChannels, n * kFrameBytes);
      done += n;
    }
    write_.store(at + count, std::memory_order_release);
  }

  // Consumer side: up to `count` frames; returns how many.
  std::size_t pop(std::int16_t* frames, std::size_t count) {
    const std::size_t at = read_.load(std::memory_order_relaxed);
    count = std::min(count, write_.load(std::memory_order_acquire) - at);
    for (std::size_t done = 0; done < count;) {
      const std::size_t offset = (at + done) % capacity_;
      const std::size_t n = std::min(count - done, capacity_ - offset);
      std::memcpy(frames + done * kChannels, buffer_.data() + offset * kChannels, n * kFrameBytes);
      done += n;
    }
    read_.store(at + count, std::memory_order_release);
    return count;
  }

 private:
  static constexpr std::size_t kFrameBytes = kChannels * sizeof(std::int16_t);

  std::vector<std::int16_t> buffer_;
  std::size_t capacity_;
  std::atomic<std::size_t> write_{0};  // frames ever written
  std::atomic<std::size_t> read_{0};   // frames ever read
};

}  // namespace voltea::audio
