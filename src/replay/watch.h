#pragma once
// Watching a level's best run: the level is entered as for play and runs with the replay's
// input in place of the player's. Any key or click of the player's ends it, as does the
// level's end or a few seconds past the replay's last event; the screen it was started on
// comes back. Watching counts no attempt and records no best.
#include <string>

#include "menus/menu_button.h"
#include "online/level_list_controls.h"
#include "replay/replay_file.h"

namespace voltea {

class World;

// Said when a level has no replay to watch.
inline constexpr const char* kNoReplayMessage = "Este nivel aún no tiene una repetición";

// Built-in level 1..31 / a user level by its key (a name of My Levels, or "downloads/ID").
// False (and nothing changes) when the level has no readable replay: the best normal run,
// else the best practice run, else for a downloaded level its author's winning run.
bool watchBuiltInLevel(World& world, int level);
bool watchUserLevel(World& world, const std::string& name);
// A downloaded level ("downloads/ID") played by its author's winning run, the run the
// server checked; false when it came without one.
bool watchAuthorRun(World& world, const std::string& name);

// "VER REPETICIÓN" on the level-select screens: watches the shown page's level; shown only
// when it has a best replay.
class O_VER_REPETICION : public MenuButton {
  VOLTEA_KIND(O_VER_REPETICION, 1082)
 public:
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onStep() override;

 protected:
  bool enabled() const override { return visible; }
  void act() override;

 private:
  double level_ = 0;  // the page's level the button was last shown for
};

// My Levels' watch mode: while on, choosing a level watches its best run.
class obj_bn_ver : public ModeToggle {
  VOLTEA_KIND(obj_bn_ver, 1083)
 protected:
  const char* variable() const override { return "ver"; }
  bool flipsOnPress() const override { return true; }
};

void registerWatchKinds(KindRegistry& kinds);

}  // namespace voltea
