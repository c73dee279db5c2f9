#pragma once
// A headless game in a fresh data folder that is removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "shell/headless_game.h"

namespace voltea::test {

inline std::filesystem::path freshDataDir(const std::string& tag) {
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = std::filesystem::temp_directory_path() /
             ("voltea-" + tag + "-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
  std::filesystem::remove_all(dir);
  return dir;
}

// The game's content plus rooms of known layout for tests: "test_flight" (tall, controller set,
// ball, no pieces) and "test_pieces" (controller set, ball on a floor, pieces far ahead).
inline const GameContent& testContent() {
  static const GameContent* content = [] {
    auto* c = new GameContent;
    buildGameContent(*c);
    auto place = [&](RoomDef& r, const char* kind, double x, double y) {
      Placement p;
      p.kind = c->kinds.byName(kind)->number;
      p.x = x;
      p.y = y;
      r.placements.push_back(p);
    };
    RoomDef flight;
    flight.name = "test_flight";
    flight.height = 4000;
    place(flight, "obj_CONTROL_TOTAL", -256, -256);
    place(flight, "P_FLYNG", 200, 250);
    c->rooms.add(flight);
    RoomDef pieces;
    pieces.name = "test_pieces";
    pieces.width = 20000;
    place(pieces, "obj_CONTROL_TOTAL", -256, -256);
    place(pieces, "P_FLYNG", 200, 300);
    for (int i = 0; i < 40; ++i) place(pieces, "PISO_01", i * 50.0, 450);
    c->rooms.add(pieces);
    return c;
  }();
  return *content;
}

struct GameFixture {
  std::filesystem::path dir = freshDataDir("shell");
  std::unique_ptr<HeadlessGame> game;
  explicit GameFixture(const std::string& room = "", double fraps = 30) {
    HeadlessOptions o;
    o.dataDir = dir.string();
    game = std::make_unique<HeadlessGame>(testContent(), o);
    if (!room.empty()) {
      EXPECT_TRUE(game->startIn(room)) << room;
      game->globals().fraps = fraps;
    }
  }
  ~GameFixture() {
    game.reset();
    std::filesystem::remove_all(dir);
  }
  HeadlessGame& operator*() { return *game; }
  HeadlessGame* operator->() { return game.get(); }
};

}  // namespace voltea::test
