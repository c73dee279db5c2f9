#pragma once
// The end of a level: the completion screen, which lasts as long as the jingle and then goes
// back to the return room, and the end of a user level that opens it.
#include "run/hud.h"

namespace voltea {

class World;

// The name of the whole-state snapshot taken at a normal-mode completion.
constexpr const char* kCompletionSnapshot = "miramexd2";

class O_LEVEL_COMPLETED : public HudObject {
  VOLTEA_KIND(O_LEVEL_COMPLETED, 377)
 public:
  void onCreate() override;
  void onStep() override;
  void onEndStep() override;
};

// The end of a user level: every sound stops, the level file is marked verified and the
// completion screen opens.
void endUserLevel(World& world);

}  // namespace voltea
