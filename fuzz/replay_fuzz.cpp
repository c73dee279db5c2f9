// Any bytes, read as a replay: the reader refuses or returns a replay within its caps, which
// writes back to text that reads as the same replay, and feeds frame by frame without fault.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "replay/replay_file.h"
#include "replay/replay_input.h"

using namespace voltea;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ReplayReadError error;
  std::optional<Replay> replay = readReplay(text, &error);
  if (!replay) {
    FUZZ_CHECK(!error.message.empty());
    FUZZ_CHECK(error.line >= 0);
    return 0;
  }
  FUZZ_CHECK(replay->events.size() <= kReplayMaxEvents);
  FUZZ_CHECK(replay->fps == 30 || replay->fps == 60);
  int64_t previous = 1;
  for (const ReplayEvent& e : replay->events) {
    FUZZ_CHECK(e.frame >= previous && e.frame <= kReplayMaxFrame);
    previous = e.frame;
    // Moves only from the version that has them; every pointer within the coordinate cap.
    FUZZ_CHECK(e.type != ReplayEvent::Type::Move || replay->version >= kReplayMovesVersion);
    bool pointer = e.type == ReplayEvent::Type::Press || e.type == ReplayEvent::Type::Release ||
                   e.type == ReplayEvent::Type::Move;
    FUZZ_CHECK(!pointer || (std::abs(e.x) <= kReplayMaxCoordinate && std::abs(e.y) <= kReplayMaxCoordinate));
  }
  FUZZ_CHECK(replay->versionNeeded() <= replay->version);
  std::string written = writeReplay(*replay);
  std::optional<Replay> again = readReplay(written);
  FUZZ_CHECK(again && *again == *replay);
  FUZZ_CHECK(writeReplay(*again) == written);

  // Fed over the frames that hold events, and a few past the last.
  ReplayFeeder feeder(replay->events);
  InputState input;
  int64_t last = replay->events.empty() ? 0 : replay->events.back().frame;
  int64_t frame = 1;
  for (const ReplayEvent& e : replay->events) {
    if (e.frame < frame) continue;
    frame = e.frame;
    feeder.apply(frame++, input);
  }
  feeder.apply(last + 1, input);
  FUZZ_CHECK(feeder.done());
  // The pointer the feeder leaves is the last mouse event's.
  FedPointer after = ReplayRecorder::pointerAfter(replay->events);
  FUZZ_CHECK(input.pointerX == after.x && input.pointerY == after.y);
  return 0;
}
