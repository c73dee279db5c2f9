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

template <size_t N>
std::optional<double> lookUp(const Row (&rows)[N], double index, double fps) {
  for (const Row& r : rows)
    if (same(r.index, index)) return same(fps, 60) ? r.at60 : r.at30;
  return std::nullopt;
}
}  // namespace

std::optional<double> gravityFor(double speedIndex, double fps) { return lookUp(kGravity, speedIndex, fps); }
std::optional<double> scrollSpeedFor(double speedIndex, double fps) { return lookUp(kScroll, speedIndex, fps); }

}  // namespace voltea
