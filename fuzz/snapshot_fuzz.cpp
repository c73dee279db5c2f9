// The body of a snapshot file, sealed with a valid header and checksum so that the reader
// gets past them: read, apply and a few frames of the game it brings back. What was applied
// must save and read back to the same bytes.
//
// VOLTEA_SNAPSHOT_SEEDS=DIR writes the bodies of real snapshots (the main menu, a level, the
// editor, each cut to its first screen) into DIR and exits.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_check.h"
#include "fuzz_game.h"
#include "platform/engine/snapshot_codec.h"

using namespace voltea;

namespace {

void writeSeed(const std::string& dir, const std::string& room, int frames) {
  fuzz::FuzzGame& fuzz = fuzz::FuzzGame::get();
  HeadlessGame& game = fuzz.fresh();
  fuzz.open(room);
  game.tap(Key::Space);
  game.step(frames);
  // A seed is small: only what the first screen shows.
  for (const auto& inst : game.world().instances())
    if (inst->x > 1000 || inst->x < -300) inst->destroy();
  game.step(1);
  std::string file = game.world().snapshot();
  std::ofstream(dir + "/" + room, std::ios::binary) << SnapshotCodec::payloadOf(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("VOLTEA_SNAPSHOT_SEEDS")) {
    for (const char* room : {"MENU_01", "R_NIVEL_01", "R_NIVEL_05", "room_builder", "roo_view_levels"})
      writeSeed(dir, room, 20);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HeadlessGame& game = fuzz::FuzzGame::get().fresh();  // no room: the snapshot brings all there is
  World& world = game.world();
  std::string file = SnapshotCodec::seal(world, std::string_view(reinterpret_cast<const char*>(data), size));
  std::string error;
  if (!world.restore(file, &error)) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(world.instances().empty());  // a refused snapshot changes nothing
    return 0;
  }
  game.step(3);
  std::string saved = world.snapshot();
  FUZZ_CHECK(world.restore(saved, &error));
  FUZZ_CHECK(world.snapshot() == saved);
  return 0;
}
