#pragma once
// The editor room in the whole headless game, with the pointer aimed in room coordinates
// through the playfield view or the palette view.
#include <gtest/gtest.h>

#include <string>

#include "editor/editor_core.h"
#include "editor/editor_items.h"
#include "platform/engine/world.h"
#include "shell/headless_game.h"
#include "../support/temp_dir.h"

namespace voltea::testing {

struct EditorGame {
  TempDir dir{"editor"};
  HeadlessGame game{HeadlessOptions::in(dir.path())};

  explicit EditorGame(bool start = true) {
    if (start) open();
  }
  void open() {
    EXPECT_TRUE(game.startIn("room_builder"));
    game.globals().roomexit = game.content().rooms.find("MENU_EXTRAS");
    game.step();
  }
  Globals& g() { return game.globals(); }
  World& w() { return game.world(); }

  // Screen point of a room point in the playfield view, and in the palette view.
  Vec2 field(double rx, double ry) {
    const ViewState& v = w().views()[0];
    return v.roomToScreen(rx, ry);
  }
  Vec2 column(double rx, double ry) {
    const ViewState& v = w().views()[1];
    return v.roomToScreen(rx, ry);
  }
  void moveTo(Vec2 s) {
    game.input().pointerX = s.x;
    game.input().pointerY = s.y;
  }
  // One frame with a left press at room point (x, y) of the playfield, then one with the
  // release there.
  void pressField(double x, double y, MouseButton b = MouseButton::Left) {
    Vec2 s = field(x, y);
    game.press(s.x, s.y, b);
    game.step();
  }
  void releaseField(double x, double y, MouseButton b = MouseButton::Left) {
    Vec2 s = field(x, y);
    game.release(s.x, s.y, b);
    game.step();
  }
  void clickField(double x, double y) {
    pressField(x, y);
    releaseField(x, y);
  }
  // Clicks an instance of the editor's controls at its place on the screen.
  void clickOn(const std::string& kind) {
    Instance* i = game.first(kind);
    ASSERT_NE(i, nullptr) << kind;
    ASSERT_TRUE(i->visible) << kind << " is hidden";
    double x = i->x, y = i->y;
    clickField(x, y);
  }
  void pressOn(const std::string& kind) {
    Instance* i = game.first(kind);
    ASSERT_NE(i, nullptr) << kind;
    pressField(i->x, i->y);
  }
  // Takes a piece of `kind` from its palette entry and drops it at (x, y) of the playfield.
  Instance* place(const std::string& entry, double x, double y) {
    Instance* e = game.first(entry);
    EXPECT_NE(e, nullptr) << entry;
    if (!e) return nullptr;
    scrollPaletteTo(*e);
    Vec2 s = column(e->x, e->y);
    game.press(s.x, s.y);
    game.step();
    Instance* made = lastItem();
    InstanceId id = made ? made->id() : kNoInstance;
    moveTo(field(x, y));
    game.step();
    Vec2 d = field(x, y);
    game.release(d.x, d.y);
    game.step();
    return w().find(id);  // null once removed
  }
  // Scrolls the palette with the arrow keys until the entry is shown.
  void scrollPaletteTo(Instance& entry) {
    for (int i = 0; i < 400 && !entry.visible; ++i) {
      Key k = entry.y < w().views()[1].y + 250 ? Key::Up : Key::Down;
      game.keyDown(k);
      game.step();
      game.keyUp(k);
      game.step();
    }
  }
  Instance* lastItem() {
    auto items = game.all("EditorItem");
    return items.empty() ? nullptr : items.back();
  }
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (auto& e : game.events("message")) out.push_back(e["text"]);
    return out;
  }
};

}  // namespace voltea::testing
