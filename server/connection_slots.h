#pragma once
// Bounds the open connections below the file-descriptor limit. When every slot is taken, the
// connection that has waited longest for its next request (an idle keep-alive, or a request
// that trickles in) is closed to make room, so a fresh client is served at once and accept
// never runs out of descriptors.

#include <sys/resource.h>

#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>

namespace voltea::server {

class ConnectionSlots {
 public:
  explicit ConnectionSlots(std::size_t capacity) : capacity_(capacity) {}

  // close: asks the connection to close itself (from any thread). Returns its slot number.
  std::uint64_t open(std::function<void()> close);
  void release(std::uint64_t slot);
  // Waiting connections may be closed for a newcomer; busy ones (handling a request) may not.
  void setWaiting(std::uint64_t slot, bool waiting);
  // Closes the connection that waits longest; false when none waits.
  bool closeLongestWaiting();

  // Open connections, less those already told to close.
  std::size_t occupied() const;
  std::size_t capacity() const { return capacity_; }

  // The cap for a descriptor limit, leaving room for database connections, log files and
  // the like. Never above the limit, whatever is asked for (0: as many as the limit allows).
  static std::size_t capFor(rlim_t descriptorLimit, int dbThreads, std::size_t asked, int ioContexts = 0);
  static rlim_t descriptorLimit();

 private:
  struct Entry {
    std::function<void()> close;
    bool waiting = false;
    bool closing = false;
    std::list<std::uint64_t>::iterator position;
  };

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::uint64_t next_ = 1;
  std::size_t closing_ = 0;
  std::unordered_map<std::uint64_t, Entry> entries_;
  std::list<std::uint64_t> waiting_;  // longest waiting first
};

class ConnectionSlot {
 public:
  ConnectionSlot(ConnectionSlots& slots, std::uint64_t id) : slots_(slots), id_(id) {}
  ~ConnectionSlot() { slots_.release(id_); }
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;
  void setWaiting(bool waiting) { slots_.setWaiting(id_, waiting); }

 private:
  ConnectionSlots& slots_;
  std::uint64_t id_;
};

}  // namespace voltea::server
