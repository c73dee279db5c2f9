/*
 * Appends one JSON object per event while enabled; a passed field named frame or type replaces the
 * stamped value.
 */
#include "platform/engine/event_log.h"

namespace voltea {

void EventLog::add(const char* type, nlohmann::json fields) {
  if (!enabled_) return;
  nlohmann::json e = nlohmann::json::object();
  e["frame"] = frame_;
  e["type"] = type;
  for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
  events_.push_back(std::move(e));
}

}  // namespace voltea
