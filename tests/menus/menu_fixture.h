#pragma once
// A headless game on a menu screen, in a fresh data folder, with helpers to press its buttons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "shell/headless_game.h"

namespace voltea::test {

class MenuGame {
 public:
  explicit MenuGame(const std::string& room, double nivelmira = 0) {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("voltea-menus-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir_);
    HeadlessOptions o;
    o.dataDir = dir_.string();
    game_ = std::make_unique<HeadlessGame>(HeadlessGame::sharedContent(), o);
    EXPECT_TRUE(game_->startIn(room)) << room;
    globals().nivelmira = nivelmira;
    game_->step();
  }
  ~MenuGame() {
    game_.reset();
    std::filesystem::remove_all(dir_);
  }

  HeadlessGame* operator->() { return game_.get(); }
  Globals& globals() { return game_->globals(); }
  std::string room() { return game_->world().roomName(); }

  // Presses and releases over the instance, then lets the move take effect.
  void clickOn(const std::string& kind) {
    Instance* inst = game_->first(kind);
    ASSERT_NE(inst, nullptr) << "no " << kind << " on " << room();
    double x = inst->x, y = inst->y;
    game_->click(x, y);
    game_->step(2);
  }
  bool heard(const std::string& sound) { return game_->sound().isPlaying(sound); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<HeadlessGame> game_;
};

}  // namespace voltea::test
