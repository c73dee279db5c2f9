#pragma once
// A level run: a long corridor of floor and ceiling in which the ball flies safely, a menu
// room to return to, and helpers for deaths, clicks and keys.
#include "../play/level_fixture.h"

#include "content/music/sound_catalogue.h"
#include "play/balls.h"

namespace voltea::testing {

inline std::vector<Piece> corridor(double length = 20000) {
  std::vector<Piece> p;
  for (double x = -400; x < length; x += 400) {
    p.push_back({"PISO_05", x, 450});
    p.push_back({"PISO_05", x, 0});
  }
  return p;
}

class RunTest : public LevelTest {
 protected:
  void SetUp() override {
    addLevel("T_RUN", corridor());
    addRoom("T_MENU", {{"C_MUSICA_XD", -256, -256}, {"obj_control_exit", -256, -256}});
  }
  // Enters the corridor as level `level` in the given mode and runs its first frame.
  void enterLevel(double level = 1, double save = 0, double fps = 30, const std::string& room = "T_RUN") {
    startIn(room);
    g().nivelentra = level;
    g().levelxd = level;
    g().save = save;
    g().fraps = fps;
    g().roomexit = roomIndex("T_MENU");
    game->step();
  }
  void clickAt(double x, double y) {
    game->click(x, y);
    game->step(2);
  }
  void tapKey(Key k) {
    game->tap(k);
    game->step();
  }
  // Kills the main ball where it is.
  void killBall() {
    auto* b = static_cast<Ball*>(ball());
    ASSERT_NE(b, nullptr);
    b->die(*b);
  }
  // Kills the ball and runs until the explosion has handed over to the next attempt.
  void dieAndComeBack() {
    killBall();
    ASSERT_GE(stepsUntilGone("P_MUERTE"), 0);
  }
  void openPauseByClick() { clickAt(30, 30); }
  double fill() { return game->first("O_BARRITA_10")->xscale; }
  int messages(const std::string& text) {
    int n = 0;
    for (const auto& e : game->events("message")) n += e.value("text", "") == text ? 1 : 0;
    return n;
  }
  int snapshotWrites(const std::string& file) {
    int n = 0;
    for (const auto& e : game->events("snapshot_write")) n += e.value("file", "") == file ? 1 : 0;
    return n;
  }
};

}  // namespace voltea::testing
