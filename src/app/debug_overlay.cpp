/*
 * Keeps two series in milliseconds, start-to-start time and work time, and formats both with the
 * world's live count into the one line that draw() puts on a dark strip.
 */
#include "app/debug_overlay.h"

#include <cstdio>

namespace voltea {

void DebugOverlay::frameDone(double start, double end) {
  // The first frame has no earlier start, so it adds no frame time.
  if (lastStart_ >= 0) frames_.add((start - lastStart_) * 1000);
  lastStart_ = start;
  work_.add((end - start) * 1000);
}

std::string DebugOverlay::text(World& world) const {
  char line[160];
  std::snprintf(line, sizeof line, "frame %.1f ms  p99 %.1f ms  |  work %.1f ms  p99 %.1f ms  |  %zu instances",
                frames_.last(), frames_.recentP99(), work_.last(), work_.recentP99(), world.liveCount());
  return line;
}

void DebugOverlay::draw(World& world, Renderer& r) const {
  if (!shown_) return;
  // Along the bottom edge, where the menus have their floor and the levels little to read.
  std::string line = text(world);
  // Estimated from the character count, not measured: 80 characters give 16 + 656 = 672.
  double width = 16 + 8.2 * double(line.size());
  r.drawRect(4, kScreenHeight - 28, 4 + width, kScreenHeight - 4, Color{0, 0, 0}, 0.75, false);
  TextStyle style;
  style.size = 15;
  style.outlineWidth = 0;
  style.fill = Color{170, 255, 170};
  r.drawText(12, kScreenHeight - 24, line, style);
}

}  // namespace voltea
