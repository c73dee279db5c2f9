#pragma once
// Per-frame amounts by speed index and frame-rate mode. The 60 fps speeds are half the 30 fps
// ones and the accelerations a quarter, so that motion per second is the same in both modes.
#include <optional>

namespace voltea {

// Gravity in pixels per frame per frame; nothing for an index without an entry (6 and others),
// which leaves the gravity as it was. Index -1 gives 0 (the caller also stops the ball).
std::optional<double> gravityFor(double speedIndex, double fps);

// Scroll speed to the left in pixels per frame; nothing for an index without an entry.
std::optional<double> scrollSpeedFor(double speedIndex, double fps);

// An animation or turning rate given per frame at 30 fps, for the current mode.
inline double perFrame(double at30, double fps) { return fps == 60 ? at30 / 2 : at30; }

// True when two numbers count as equal.
inline bool same(double a, double b) { return a - b < 0.00001 && b - a < 0.00001; }

}  // namespace voltea
