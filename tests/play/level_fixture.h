#pragma once
// A headless game in a small level room of the test's own making, with a fresh data folder.
// Shared by the play and run tests.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/engine/world.h"
#include "shell/headless_game.h"

namespace voltea::testing {

struct Piece {
  std::string kind;
  double x = 0, y = 0;
};

// The game's content plus the rooms tests add. Built once per test program.
inline GameContent& testContent() {
  static GameContent* content = [] {
    auto* c = new GameContent();
    buildGameContent(*c);
    return c;
  }();
  return *content;
}

// Adds (or replaces) a room of 889 x `height` pixels with one view, holding `pieces` in order.
inline void addRoom(const std::string& name, const std::vector<Piece>& pieces, int width = 889,
                    int height = 500) {
  GameContent& c = testContent();
  RoomDef def;
  def.name = name;
  def.width = width;
  def.height = height;
  def.background = Color{5, 4, 15};
  def.viewsEnabled = true;
  def.views[0].visible = true;
  for (const Piece& p : pieces) {
    const KindInfo* info = c.kinds.byName(p.kind);
    if (!info) ADD_FAILURE() << "no kind " << p.kind;
    else def.placements.push_back(Placement{info->number, p.x, p.y});
  }
  c.rooms.add(std::move(def));
}

// A level room: the controller set first, then the ball at (200, 250), then `pieces`.
inline void addLevel(const std::string& name, std::vector<Piece> pieces, int width = 889,
                     int height = 500) {
  std::vector<Piece> all = {{"obj_CONTROL_TOTAL", -256, -256}, {"P_FLYNG", 200, 250}};
  all.insert(all.end(), pieces.begin(), pieces.end());
  addRoom(name, all, width, height);
}

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("voltea-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class LevelTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<HeadlessGame> game;

  // A game about to enter `room`, every global at its start-up value; nothing has run yet.
  HeadlessGame& startIn(const std::string& room) {
    HeadlessOptions options;
    options.dataDir = dir.path().string();
    game = std::make_unique<HeadlessGame>(testContent(), options);
    EXPECT_TRUE(game->startIn(room)) << room;
    return *game;
  }
  World& world() { return game->world(); }
  Globals& g() { return game->globals(); }
  Instance* ball() { return game->first("P_FLYNG"); }
  int count(const std::string& kind) { return game->count(kind); }
  int roomIndex(const std::string& name) { return testContent().rooms.find(name); }
  // The instance of `kind` made now, in the running room.
  Instance* make(const std::string& kind, double x, double y) {
    const KindInfo* info = testContent().kinds.byName(kind);
    EXPECT_NE(info, nullptr) << kind;
    return info ? world().create(info->number, x, y) : nullptr;
  }
  int eventCount(const std::string& type) { return static_cast<int>(game->events(type).size()); }
  int soundPlays(const std::string& name) {
    int n = 0;
    for (const auto& e : game->events("sound_play")) n += e.value("name", "") == name ? 1 : 0;
    return n;
  }
  bool playing(const std::string& name) { return game->sound().isPlaying(name); }
  // Steps until `kind` has no live instance; the frames run, or -1 past `limit`.
  int stepsUntilGone(const std::string& kind, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (count(kind) == 0) return i;
      game->step();
    }
    return -1;
  }
};

}  // namespace voltea::testing
