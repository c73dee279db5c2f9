#pragma once
// A typical user level for replay checks: 60 s at 60 fps, a floor along it and obstacles
// overhead, with a winning run of two taps that change nothing (the floor holds the ball).

#include <cstdint>
#include <string>

#include "replay/replay_file.h"
#include "replay/replay_run.h"
#include "shell/headless_game.h"
#include "storage/level_file.h"
#include "storage/transport.h"

namespace voltea::bench {

struct TypicalLevel {
  std::string transport;  // as the game uploads it
  Replay replay;          // finishes it
};

// 27,000 pixels at the start speed (7.5 a frame at 60 fps) is 60 seconds.
inline const TypicalLevel& typicalLevel() {
  static const TypicalLevel level = [] {
    LevelDraft draft;
    draft.width = 27000;
    for (double x = 0; x < 27000; x += 150) draft.records.push_back({x, 400, 3, 1, 0, "obj_piso_01_e"});
    for (double x = 600; x < 27000; x += 300) draft.records.push_back({x, 100, 1, 1, 0, "L_ENE_01"});
    std::string plain = levelText(draft);
    TypicalLevel t;
    t.transport = transportForm(plain);
    t.replay.fps = 60;
    t.replay.levelHash = replayLevelHashOf(ReplayLevel::user(plain));
    for (std::int64_t f : {600, 1800}) {
      ReplayEvent down;
      down.frame = f;
      down.key = Key::Enter;
      ReplayEvent up = down;
      up.frame = f + 1;
      up.type = ReplayEvent::Type::KeyUp;
      t.replay.events.push_back(down);
      t.replay.events.push_back(up);
    }
    ReplayLimits limits;
    limits.maxFrames = 10000;
    t.replay.finishFrame =
        runReplay(HeadlessGame::sharedContent(), ReplayLevel::user(plain), t.replay, limits).finishFrame;
    return t;
  }();
  return level;
}

// Form encoding: everything but letters and digits as %XX.
inline std::string formEncoded(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) out += c;
    else out += {'%', hex[u >> 4], hex[u & 15]};
  }
  return out;
}

}  // namespace voltea::bench
