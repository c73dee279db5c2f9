/*
 * Turns the saved text of a grid level into a room to play, and ends the level. On room start it
 * creates the known pieces at their stored places and puts an O_end by the furthest right edge;
 * each later step compares the ball with that end. The file helpers build the name in one place,
 * so finding, reading and deleting a level agree on its file.
 */
#include "editor/grid_level.h"

#include <algorithm>
#include <vector>

#include "editor/grid_editor.h"
#include "platform/engine/world.h"
#include "play/balls.h"
#include "play/music_controller.h"
#include "play/pieces.h"
#include "run/level_end.h"
#include "shell/globals.h"
#include "storage/level_line.h"
#include "storage/level_names.h"

namespace voltea {

namespace {

// The level ends where its last piece ends.
constexpr double kRunOut = 0;

// A name that checkLevelName refuses yields no file, and the callers treat that as a missing
// level.
std::optional<std::string> plainFile(const std::string& name) {
  if (checkLevelName(name) != LevelNameProblem::None) return std::nullopt;
  return name + std::string(kPlainLevelExtension);
}

}  // namespace

bool editor::isGridLevel(const Files& files, const std::string& name) {
  auto level = localLevelFile(name);
  auto plain = plainFile(name);
  return level && plain && !files.exists(*level) && files.exists(*plain);
}

bool editor::removeGridLevelFile(Files& files, const std::string& name) {
  auto plain = plainFile(name);
  return plain && files.remove(*plain);
}

void obj_control_grid_level::onRoomStart() {
  World& w = world();
  Globals& g = globalsOf(w);
  if (Sound* sound = w.services().sound) sound->stopAll();
  w.destroyAll(C_MUSICA_XD::kKindNumber);
  auto name = plainFile(g.thelevel);
  auto text = name && w.services().files ? w.services().files->read(*name) : std::nullopt;
  if (!text) {
    if (w.services().dialogs) w.services().dialogs->message("No se pudo leer el nivel");
    if (w.rooms().valid(g.roomexit)) w.gotoRoom(g.roomexit);
    return;
  }
  // The saved form: the count, then x, y and object number of every object of the room.
  std::vector<std::string_view> lines = splitLines(*text);
  size_t count = lines.empty() ? 0 : static_cast<size_t>(std::max(0.0, parseNumber(lines[0])));
  double end = 0;
  for (size_t i = 0; i < count && 3 + 3 * i < lines.size(); ++i) {
    double x = parseNumber(lines[1 + 3 * i]), y = parseNumber(lines[2 + 3 * i]);
    const KindInfo* kind = w.kinds().byNumber(static_cast<int>(parseNumber(lines[3 + 3 * i])));
    // Only the pieces: the grid editor's own objects stay behind, and the room has its ball.
    if (!kind || kind->name == "P_FLYNG") continue;
    bool piece = false;
    for (int n = 1; editor::gridEntryObject(n); ++n) piece = piece || kind->name == editor::gridEntryObject(n);
    if (!piece) continue;
    if (Instance* p = w.create(kind->number, x, y)) end = std::max(end, w.bbox(*p).right);
  }
  // A furthest edge at 640 still puts the end at 889, and one at 1200 puts it there; a level
  // without pieces also ends at 889.
  w.create<O_end>(std::max(end + kRunOut, 889.0), 0);
}

void obj_control_grid_level::onStep() {
  World& w = world();
  P_FLYNG* ball = w.first<P_FLYNG>();
  O_end* end = w.first<O_end>();
  if (!ball || !end || ball->x <= end->x) return;
  if (Sound* sound = w.services().sound) sound->stopAll();
  w.create<O_LEVEL_COMPLETED>(0, 0);
  ball->removeBy(*end);
}

void editor::registerGridLevelKinds(KindRegistry& k) { k.add<obj_control_grid_level>(); }

}  // namespace voltea
