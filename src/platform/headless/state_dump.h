#pragma once
// The JSON state dump of a headless run, and assignment of globals by name.
#include <nlohmann/json.hpp>

#include <string>

#include "platform/engine/frame_times.h"
#include "platform/engine/world.h"

namespace voltea {

// Every field of an instance (or of the globals) by name, rooms and sprites by name.
nlohmann::json fieldsToJson(World& world, Instance& inst);
nlohmann::json globalsToJson(World& world);

// frame, room, fps, globals, instances, views, background, sounds, events, files, and with
// `timing` the measured time of every frame (the only part that differs from run to run).
nlohmann::json stateDump(World& world, const FrameTimes* timing = nullptr);
// unit, frames (each frame's time), mean, p99 and max.
nlohmann::json timingJson(const FrameTimes& times);

// Assigns `value` to the global `name`. Rooms are given by name; "nlvl" takes a list
// "0,1,0,…" or one cell as "nlvl[K]". Returns false with the reason when the name is unknown
// or the value does not fit.
bool setGlobal(World& world, const std::string& name, const std::string& value, std::string& error);

}  // namespace voltea
