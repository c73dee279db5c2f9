#pragma once
// Checked conversions of doubles to integers. A double that came from a file, a snapshot, a
// script or the network may be NaN, infinite or far out of range; converting such a value
// with static_cast is undefined, so every such conversion goes through here.
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace voltea {

namespace detail {
// The bounds of Int as doubles: [lo, hiExclusive). Both are powers of two (or zero), so
// they are exact.
template <std::integral Int>
constexpr double kLowest = static_cast<double>(std::numeric_limits<Int>::min());
template <std::integral Int>
constexpr double kAboveHighest = 2.0 * static_cast<double>(Int(1) << (std::numeric_limits<Int>::digits - 1));
}  // namespace detail

// `value` truncated toward zero, as static_cast would; nothing when the result does not fit
// in Int (NaN and the infinities never do).
template <std::integral Int>
std::optional<Int> truncatedTo(double value) {
  double t = std::trunc(value);
  if (!(t >= detail::kLowest<Int> && t < detail::kAboveHighest<Int>)) return std::nullopt;
  return static_cast<Int>(t);
}

// `value` when it is a whole number that fits in Int; nothing otherwise.
template <std::integral Int>
std::optional<Int> wholeTo(double value) {
  std::optional<Int> t = truncatedTo<Int>(value);
  if (!t || static_cast<double>(*t) != value) return std::nullopt;
  return t;
}

// `value` as a whole number in [lo, hi], or nothing.
template <std::integral Int>
std::optional<Int> wholeIn(double value, Int lo, Int hi) {
  std::optional<Int> t = wholeTo<Int>(value);
  if (!t || *t < lo || *t > hi) return std::nullopt;
  return t;
}

}  // namespace voltea
