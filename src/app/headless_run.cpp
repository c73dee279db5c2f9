/*
 * Steps the world from scripted input without pacing, timing each step, then writes the final
 * state and the timings if the plan names a dump file.
 */
#include "app/headless_run.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/engine/frame_times.h"
#include "platform/headless/state_dump.h"
#include "platform/services/files.h"
#include "shell/game_content.h"
#include "shell/player_input.h"

namespace voltea {

bool writeFileAtomically(const std::string& path, const std::string& text) {
  // The data folder's own writer: a temporary name of its own, so two runs writing the same
  // dump never share one.
  std::filesystem::path p(path);
  // A bare file name has an empty parent path, so "." stands in for it below.
  std::string folder = p.parent_path().string();
  return DiskFiles(folder.empty() ? "." : folder).write(p.filename().string(), text);
}

int runHeadless(World& world, const HeadlessPlan& plan, std::deque<DialogAnswer>& answers) {
  ScriptPlayer player(plan.script);
  PlayerInput devices;
  FrameTimes timing(300, /*keepAll=*/true);
  InputState input;
  for (int64_t frame = 1; !plan.frames || frame <= *plan.frames; ++frame) {
    // A false result does not skip the frame: it is still stepped and timed before the loop ends.
    bool goOn = player.apply(frame, input, answers);
    auto start = std::chrono::steady_clock::now();
    world.step(devices.prepare(world, input));
    timing.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!goOn || world.quitRequested()) {
      world.log().add("quit");
      // Reached on a quit alone; when plan.frames runs out first, the dump shows the world as the
      // last step left it.
      endGame(world);
      break;
    }
  }
  if (!plan.dumpFile.empty()) {
    std::string text = stateDump(world, &timing).dump(1) + "\n";
    if (!writeFileAtomically(plan.dumpFile, text)) {
      std::fprintf(stderr, "voltea: cannot write the dump to %s\n", plan.dumpFile.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace voltea
