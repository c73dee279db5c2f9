// Menus by keys and controller alone: the focus reaches every button of every screen, a
// choice is a click on the focused button, and the ring shows only while the focus is used.
#include <gtest/gtest.h>

#include <set>

#include "menu_fixture.h"
#include "menus/menu_focus.h"
#include "menus/screen_map.h"
#include "menus/settings.h"
#include "online/text_field.h"
#include "storage/profile.h"

namespace voltea::test {
namespace {

Instance* focused(MenuGame& g) { return g->playerInput().focus().target(g->world()); }

// Taps `k` until the focus stands on a button of `kind`; null when it never does.
Instance* focusOn(MenuGame& g, const std::string& kind, Key k = Key::Tab) {
  for (int i = 0; i < 40; ++i) {
    g->tap(k);
    g->step();
    Instance* t = focused(g);
    if (t && t->kindInfo().name == kind) return t;
  }
  return nullptr;
}

TEST(MenuFocus, KeysAloneReachEveryButtonOfEveryScreen) {
  for (const ScreenInfo& screen : allScreens()) {
    std::string room(screen.room);
    SCOPED_TRACE(room);
    MenuGame g(room);
    g->step(3);
    std::vector<Instance*> buttons = MenuFocus::buttons(g->world());
    // The grid editor is painted with clicks anywhere and has no buttons.
    EXPECT_EQ(buttons.empty(), room == "roo_editor");
    bool editor = room == "room_builder" || room == "roo_editor" || room == "roo_editor_menu";
    // Tab everywhere; the arrows and the d-pad where the screen leaves them to the focus.
    struct Way {
      const char* name;
      bool key;
      Key k;
      PadButton p;
    } ways[] = {{"tab", true, Key::Tab, PadButton::Count}, {"right", true, Key::Right, PadButton::Count},
                {"pad right", false, Key::None, PadButton::Right}};
    for (const Way& way : ways) {
      if (editor && way.k == Key::Right) continue;
      SCOPED_TRACE(way.name);
      std::set<InstanceId> seen;
      for (size_t i = 0; i <= buttons.size(); ++i) {
        if (way.key) g->tap(way.k);
        else g->padTap(way.p);
        g->step();
        if (Instance* t = focused(g)) seen.insert(t->id());
      }
      for (Instance* b : buttons) EXPECT_EQ(seen.count(b->id()), 1u) << b->kindInfo().name << " never focused";
      EXPECT_EQ(g.room(), room) << "moving the focus chose something";
      g->input().pointerX += 3;  // the mouse takes over again
      g->step();
      EXPECT_EQ(focused(g), nullptr);
    }
    // A choice clicks inside the button it names.
    if (!g->world().viewsEnabled())
      for (Instance* b : buttons) {
        // A field is selected and a slider held by a choice, not clicked.
        if (b->isA<TextField>() || b->isA<VolumeSlider>()) continue;
        Vec2 p = MenuFocus::clickPoint(g->world(), *b);
        EXPECT_NE(g->world().instanceAtPoint(p.x, p.y, b->kind()), nullptr) << b->kindInfo().name;
      }
  }
}

TEST(MenuFocus, EnterSpaceAndPadAChooseAndPadBGoesBack) {
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    MenuGame g("MENU_01");
    ASSERT_NE(focusOn(g, "O_SETTINGS"), nullptr);
    if (how == 0) g->tap(Key::Enter);
    if (how == 1) g->tap(Key::Space);
    if (how == 2) g->padTap(PadButton::A);
    g->step(3);
    EXPECT_EQ(g.room(), "MENU_SETTINGS");
    EXPECT_EQ(g->world().input().button(MouseButton::Left).held, false) << "the click let go";
    g->padTap(PadButton::B);
    g->step(3);
    EXPECT_EQ(g.room(), "MENU_01");
  }
}

TEST(MenuFocus, AHeldArrowMovesOnWithTheKeyboardsRepeatAndTheScreenSeesNoneOfIt) {
  MenuGame g("MENU_01");
  std::vector<Instance*> buttons = MenuFocus::buttons(g->world());
  ASSERT_GE(buttons.size(), 3u);
  g->keyDown(Key::Right);
  g->step();
  EXPECT_EQ(focused(g), buttons[0]);
  EXPECT_FALSE(g->world().input().key(Key::Right).held);
  g->input().repeat(Key::Right);
  g->input().repeat(Key::Right);
  g->step();
  EXPECT_EQ(focused(g), buttons[2]);
  EXPECT_TRUE(g->world().input().strokes.empty());
  g->keyUp(Key::Right);
  g->step();
  EXPECT_FALSE(g->world().input().key(Key::Right).released);
  EXPECT_EQ(focused(g), buttons[2]);
}

TEST(MenuFocus, ChoosingACheckBoxTogglesItOnceAndKeepsTheFocus) {
  MenuGame g("MENU_SETTINGS");
  Instance* box = focusOn(g, "CASILLA_LOW_DETAIL", Key::Down);
  ASSERT_NE(box, nullptr);
  double before = g.globals().low;
  g->tap(Key::Enter);
  g->step(3);
  EXPECT_NE(g.globals().low, before);
  g->tap(Key::Down);
  g->step();
  ASSERT_NE(focused(g), nullptr) << "a restarted screen keeps the focus shown";
}

// A chosen slider is held: the arrows (or the d-pad) change it and it is kept; chosen again,
// the arrows move the focus once more. Escape lets go without leaving the screen.
TEST(MenuFocus, AChosenSliderTakesTheArrowsUntilChosenAgain) {
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "controller" : "keys");
    MenuGame g("MENU_SETTINGS");
    Instance* slider = focusOn(g, "BARRA_MUSICA");
    ASSERT_NE(slider, nullptr);
    auto choose = [&] {
      if (pad) g->padTap(PadButton::A);
      else g->tap(Key::Enter);
      g->step();
    };
    auto sideways = [&](bool right) {
      if (pad) g->padTap(right ? PadButton::Right : PadButton::Left);
      else g->tap(right ? Key::Right : Key::Left);
      g->step();
    };
    choose();
    EXPECT_TRUE(g->playerInput().focus().adjusting());
    sideways(false);
    sideways(false);
    sideways(true);
    EXPECT_DOUBLE_EQ(g.globals().musicVolume, 0.95);
    EXPECT_EQ(focused(g), slider);
    g->step(3);  // the profile is written in the background
    EXPECT_NE(g->files().read(kProfileFile).value_or("").find("music_volume 0.95"), std::string::npos)
        << "kept at once";
    choose();
    sideways(true);
    EXPECT_NE(focused(g), slider) << "let go, the arrows move the focus";
    EXPECT_DOUBLE_EQ(g.globals().musicVolume, 0.95);

    ASSERT_EQ(focusOn(g, "BARRA_MUSICA"), slider);
    choose();
    g->tap(Key::Escape);
    g->step(2);
    EXPECT_EQ(g.room(), "MENU_SETTINGS");
    EXPECT_FALSE(g->playerInput().focus().adjusting());
  }
}

TEST(MenuFocus, EnterSelectsAFieldWhoseTypingThenGoesThrough) {
  MenuGame g("roo_login");
  Instance* field = nullptr;
  for (int i = 0; i < 20 && !field; ++i) {
    g->tap(Key::Down);
    g->step();
    Instance* t = focused(g);
    if (t && t->isA<TextField>()) field = t;
  }
  ASSERT_NE(field, nullptr);
  g->tap(Key::Enter);
  g->step(2);
  auto* f = static_cast<TextField*>(field);
  ASSERT_TRUE(f->selected());
  g->input().typed = "ana";
  g->tap(Key::A);
  g->step(2);
  EXPECT_EQ(f->text(), "ana");
  EXPECT_EQ(focused(g), field);
}

// Records the rings drawn.
struct RingCounter final : Renderer {
  int rings = 0;
  Rect last;
  void drawSprite(int, double, double, double, double, double, double, Color, double) override {}
  void drawText(double, double, std::string_view, const TextStyle&) override {}
  void drawRect(double, double, double, double, Color, double, bool) override {}
  void drawRoundRect(double x1, double y1, double x2, double y2, double, Color, double, bool outline) override {
    rings += outline;
    last = Rect{x1, y1, x2, y2};
  }
  void drawLine(double, double, double, double, double, Color, double) override {}
  void drawEllipse(double, double, double, double, Color, double, bool) override {}
};

TEST(MenuFocus, TheRingSurroundsTheFocusedButtonOnlyWhileKeysAreUsed) {
  MenuGame g("MENU_01");
  RingCounter before;
  g->playerInput().focus().draw(g->world(), before);
  EXPECT_EQ(before.rings, 0) << "no ring for a mouse player";
  Instance* t = focusOn(g, "O_SETTINGS");
  ASSERT_NE(t, nullptr);
  RingCounter shown;
  g->playerInput().focus().draw(g->world(), shown);
  EXPECT_GT(shown.rings, 0);
  Rect box = *MenuFocus::screenBox(g->world(), *t);
  EXPECT_LT(shown.last.left, box.left);
  EXPECT_GT(shown.last.right, box.right);
  EXPECT_LT(shown.last.top, box.top);
  EXPECT_GT(shown.last.bottom, box.bottom);
  g->click(10, 10);
  g->step();
  RingCounter after;
  g->playerInput().focus().draw(g->world(), after);
  EXPECT_EQ(after.rings, 0);
}

}  // namespace
}  // namespace voltea::test
