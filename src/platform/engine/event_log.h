#pragma once
// What the game did that a test may want to see: rooms entered, dialogs, adverts, requests,
// sounds started, snapshots written. The headless front end dumps it; the window one keeps
// it off.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace voltea {

class EventLog {
 public:
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  void setFrame(int64_t frame) { frame_ = frame; }
  int64_t frame() const { return frame_; }

  // `fields` must be an object; "frame" and "type" are added.
  void add(const char* type, nlohmann::json fields = nlohmann::json::object());
  const std::vector<nlohmann::json>& events() const { return events_; }

 private:
  bool enabled_ = false;
  int64_t frame_ = 0;
  std::vector<nlohmann::json> events_;
};

}  // namespace voltea
