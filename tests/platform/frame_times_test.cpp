// Frame times: the overlay's 99th percentile covers only the last frames, the run keeps all.
#include <gtest/gtest.h>

#include "app/debug_overlay.h"
#include "platform/engine/frame_times.h"

namespace voltea {
namespace {

// Feeds known durations to the frame-time store, and start and end times to the overlay, then
// checks the percentiles, counts and latest values they report.
TEST(FrameTimes, P99IsOfTheRecentFramesAndTheRunKeepsEveryOne) {
  FrameTimes t(100, /*keepAll=*/true);
  EXPECT_EQ(t.recentP99(), 0);
  t.add(500);  // a stall at the start
  for (int i = 0; i < 99; ++i) t.add(10);
  EXPECT_EQ(t.recentP99(), 10) << "one frame in a hundred is the 100th percentile, not the 99th";
  t.add(40);
  t.add(41);
  // The window of 100 now holds 98 tens, then 40 and 41, so the 99th smallest is 40.
  EXPECT_EQ(t.recentP99(), 40) << "the 99th of a hundred, the stall gone from them";
  for (int i = 0; i < 100; ++i) t.add(12);
  EXPECT_EQ(t.recentP99(), 12) << "old frames drop out";
  EXPECT_EQ(t.all().size(), 202u);
  EXPECT_EQ(t.all().front(), 500);
  EXPECT_EQ(FrameTimes(10).all().size(), 0u);
}

TEST(FrameTimes, OverlayShowsFrameTimeP99AndInstanceCount) {
  DebugOverlay overlay;
  EXPECT_FALSE(overlay.shown());
  overlay.toggle();
  EXPECT_TRUE(overlay.shown());
  double start = 0;
  // Times go in as seconds and come out as milliseconds: starts 1/30 apart give 33.3 in frames(),
  // while end minus start, 0.004, gives 4 in work().
  for (int i = 0; i < 50; ++i, start += 1.0 / 30) overlay.frameDone(start, start + 0.004);
  EXPECT_NEAR(overlay.frames().last(), 1000.0 / 30, 1e-6);
  EXPECT_NEAR(overlay.work().recentP99(), 4, 1e-6);
  EXPECT_EQ(overlay.frames().count(), 49u) << "the first frame has no frame before it";
}

}  // namespace
}  // namespace voltea
