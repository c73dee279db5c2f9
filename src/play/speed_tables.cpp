/*
 * Answers gravity and scroll speed for a speed index and frame rate. The rows are the source; at
 * compile time direct() spreads them into arrays indexed by speed index plus one. lookUp() reads
 * those arrays for whole indices from -1 to 10 and scans the rows for the rest.
 */
#include "play/speed_tables.h"

namespace voltea {

namespace {
struct Row {
  double index, at30, at60;
};
constexpr Row kGravity[] = {
    {-1, 0, 0}, {0, 1.6, 0.4}, {1, 2.0, 0.5}, {2, 2.4, 0.6}, {3, 2.8, 0.7},
    {4, 3.2, 0.8}, {5, 3.6, 0.9}, {10, 7.2, 1.8},
};
constexpr Row kScroll[] = {
    {-1, 0, 0}, {0, 10, 5}, {1, 15, 7.5}, {2, 20, 10}, {3, 25, 12.5},
    {4, 30, 15}, {5, 35, 17.5}, {6, 40, 20}, {10, 70, 35},
};

// Rows by whole index -1..10 for the look-up every piece makes every frame; NaN: no entry.
struct Direct {
  double at30[12], at60[12];
};
template <size_t N>
constexpr Direct direct(const Row (&rows)[N]) {
  Direct d{};
  for (int i = 0; i < 12; ++i) d.at30[i] = d.at60[i] = __builtin_nan("");
  for (const Row& r : rows) {
    d.at30[static_cast<int>(r.index) + 1] = r.at30;
    d.at60[static_cast<int>(r.index) + 1] = r.at60;
  }
  return d;
}
constexpr Direct kGravityDirect = direct(kGravity);
constexpr Direct kScrollDirect = direct(kScroll);

template <size_t N>
std::optional<double> lookUp(const Row (&rows)[N], const Direct& fast, double index, double fps) {
  if (index >= -1 && index <= 10 && index == static_cast<int>(index)) {
    int at = static_cast<int>(index) + 1;
    double v = same(fps, 60) ? fast.at60[at] : fast.at30[at];
    // Only NaN differs from itself, so this catches whole indices without a row, such as 7.
    if (v != v) return std::nullopt;
    return v;
  }
  // An index slightly off a whole number, such as 2.000001, still finds its row here through
  // same().
  for (const Row& r : rows)
    if (same(r.index, index)) return same(fps, 60) ? r.at60 : r.at30;
  return std::nullopt;
}
}  // namespace

std::optional<double> gravityFor(double speedIndex, double fps) { return lookUp(kGravity, kGravityDirect, speedIndex, fps); }
std::optional<double> scrollSpeedFor(double speedIndex, double fps) { return lookUp(kScroll, kScrollDirect, speedIndex, fps); }

}  // namespace voltea
