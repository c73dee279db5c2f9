// The screen tree: every button reaches its screen, every back button and key its parent, with
// the side effects of each move; the shared button behaviour.
#include "menu_fixture.h"

#include "menus/screen_map.h"

namespace voltea::test {
namespace {

// One click: the room it starts in, the kind of button pressed, and the room that must be open
// afterwards.
struct Move {
  const char* from;
  const char* button;
  const char* to;
};

class ScreenTree : public ::testing::TestWithParam<Move> {};

// Each case starts a new game directly in its room, so a broken move fails on its own and does not
// take the moves behind it along.
TEST_P(ScreenTree, ButtonOpensItsScreen) {
  const Move& m = GetParam();
  MenuGame g(m.from);
  g.clickOn(m.button);
  EXPECT_EQ(g.room(), m.to) << m.button << " on " << m.from;
}

// One kind of button may appear with different targets, because the way back depends on the room:
// O_VOLVER leads from roo_acc to MENU_01, but from room63 to MENU_EXTRAS. A new screen that reuses
// such a button needs its own line here.
INSTANTIATE_TEST_SUITE_P(
    Menus, ScreenTree,
    ::testing::Values(
        Move{"MENU_01", "object92", "MENU_LVS"}, Move{"MENU_01", "object93", "MENU_ICONOS"},
        Move{"MENU_01", "O_SETTINGS", "MENU_SETTINGS"}, Move{"MENU_01", "O_MENU_03", "MENU_THANKS"},
        Move{"MENU_01", "object91", "MENU_EXTRAS"}, Move{"MENU_01", "obj_ranTexto", "roo_noticia"},
        Move{"MENU_01", "obj_comunidad", "room_comunidad"}, Move{"MENU_01", "obj_bn_account", "roo_acc"},
        Move{"MENU_EXTRAS", "O_CHALLENGES", "MENU_CHALLENGUES"},
        Move{"MENU_EXTRAS", "O_GAUNTLELTS", "MENU_GAUNTLETS"}, Move{"MENU_EXTRAS", "O_WINNERS", "MENU_PRIMERO"},
        Move{"MENU_EXTRAS", "obj_menu_editor", "room_builder"}, Move{"MENU_EXTRAS", "obj_bn_editor", "roo_editor"},
        Move{"MENU_EXTRAS", "obj_bn_levels", "roo_view_levels"},
        Move{"MENU_EXTRAS", "obj_bn_onlineLevels", "room63"},
        Move{"MENU_CHALLENGUES", "O_DORLAN_ENTR_ALVL_SXSVSHCDV", "MENU_JEX"},
        Move{"MENU_CHALLENGUES", "O_KOVIR_ENTRA_LEVEL_XD", "MENU_KOV"},
        Move{"MENU_GAUNTLETS", "ENTRA_G_TELVO", "MENU_TELVO"}, Move{"MENU_GAUNTLETS", "ENTRA_G_WENDOL", "MENU_WENDOL"},
        Move{"MENU_GAUNTLETS", "ENTRA_G_DORLAN", "MENU_DORLAN"}, Move{"MENU_THANKS", "obj_estereg", "rom_velmar"},
        Move{"room63", "OBJ_recientes", "roo_online_levels"}, Move{"room63", "obj_packs", "room_search"},
        Move{"room66", "obj_packs", "room_search"},
        Move{"roo_acc", "obj_bn_register", "roo_register"}, Move{"roo_acc", "obj_bn_login", "roo_login"},
        // Ways back.
        Move{"MENU_LVS", "O_BACK_MENU", "MENU_01"}, Move{"MENU_ICONOS", "O_BACK_MENU", "MENU_01"},
        Move{"MENU_SETTINGS", "O_BACK_MENU", "MENU_01"}, Move{"MENU_EXTRAS", "O_BACK_MENU", "MENU_01"},
        Move{"MENU_THANKS", "RETROCEDER_CREDTS", "MENU_01"}, Move{"MENU_CHALLENGUES", "object395", "MENU_EXTRAS"},
        Move{"MENU_GAUNTLETS", "object395", "MENU_EXTRAS"}, Move{"MENU_PRIMERO", "O_BACK_EXTRAS", "MENU_EXTRAS"},
        Move{"MENU_JEX", "O_BACK_CHALLENGUES", "MENU_CHALLENGUES"},
        Move{"MENU_KOV", "O_BACK_CHALLENGUES", "MENU_CHALLENGUES"},
        Move{"MENU_TELVO", "O_BACK_GOUINTLETS", "MENU_GAUNTLETS"},
        Move{"MENU_WENDOL", "O_BACK_GOUINTLETS", "MENU_GAUNTLETS"},
        Move{"MENU_DORLAN", "O_BACK_GOUINTLETS", "MENU_GAUNTLETS"},
        Move{"roo_view_levels", "obj_fk_go_back", "MENU_EXTRAS"},
        Move{"roo_online_levels", "obj_fk_go_back", "MENU_EXTRAS"},
        Move{"room_jugar_search", "obj_fk_go_back", "MENU_EXTRAS"},
        Move{"room_search", "obj_seleccioner_atras", "MENU_EXTRAS"},
        Move{"roo_login", "O_BACK_PASWORD", "roo_acc"}, Move{"roo_register", "O_BACK_PASWORD", "roo_acc"},
        Move{"room_olvido", "O_BACK_PASWORD", "roo_acc"}, Move{"roo_acc", "O_VOLVER", "MENU_01"},
        Move{"roo_noticia", "O_VOLVER", "MENU_01"}, Move{"room_comunidad", "O_VOLVER", "MENU_01"},
        Move{"room63", "O_VOLVER", "MENU_EXTRAS"}, Move{"room66", "O_VOLVER", "MENU_EXTRAS"},
        Move{"rom_velmar", "O_VOLVER", "MENU_THANKS"}, Move{"roo_editor_menu", "obj_editor_menu_atras", "roo_editor"}));

struct KeyMove {
  const char* from;
  Key key;
  bool onPress;  // the key acts when it goes down, not when it comes up
  const char* to;
};

class BackKeys : public ::testing::TestWithParam<KeyMove> {};

// The room is checked twice, once with the key down and once after it came up. For a key that acts
// on its release, the first check proves that the press alone moved nothing. For one that acts on
// the press, the second proves that the release did not move on again.
TEST_P(BackKeys, KeyLeadsToTheParent) {
  const KeyMove& m = GetParam();
  MenuGame g(m.from);
  g->keyDown(m.key);
  g->step();
  EXPECT_EQ(g.room() == m.to, m.onPress) << "after the key went down on " << m.from;
  g->keyUp(m.key);
  g->step();
  EXPECT_EQ(g.room(), m.to) << m.from;
}

INSTANTIATE_TEST_SUITE_P(
    Menus, BackKeys,
    ::testing::Values(KeyMove{"MENU_LVS", Key::Escape, false, "MENU_01"},
                      KeyMove{"MENU_SETTINGS", Key::Backspace, false, "MENU_01"},
                      KeyMove{"MENU_THANKS", Key::Escape, false, "MENU_01"},
                      KeyMove{"MENU_THANKS", Key::Backspace, false, "MENU_01"},
                      KeyMove{"MENU_GAUNTLETS", Key::Escape, false, "MENU_EXTRAS"},
                      KeyMove{"room_search", Key::Ctrl, true, "MENU_EXTRAS"},
                      KeyMove{"roo_login", Key::Escape, false, "roo_acc"},
                      KeyMove{"room_comunidad", Key::Escape, false, "MENU_01"}));

// These screens ignore the key even where a back button can be clicked, as on MENU_JEX, which the
// table above leaves by its button.
TEST(ScreenKeys, ScreensWithoutAKeyedBackButtonIgnoreEscape) {
  for (const char* room : {"MENU_01", "MENU_PRIMERO", "MENU_JEX", "MENU_TELVO"}) {
    MenuGame g(room);
    g->tap(Key::Escape);
    g->step(2);
    EXPECT_EQ(g.room(), room);
  }
}

TEST(ScreenMap, EveryScreenExistsWithItsTitleAndAWayBack) {
  for (const ScreenInfo& s : allScreens()) {
    MenuGame g(std::string(s.room));
    ASSERT_EQ(g.room(), s.room);
    // The editors are workspaces without a title; their ways out are the editor's own tests.
    if (s.room == "room_builder" || s.room == "roo_editor") continue;
    // A title comes from one of two kinds, so the counts are added. A sum of 1 rejects both a
    // screen without a title and one that carries two.
    EXPECT_EQ(g->count("O_TITULO") + g->count("obj_pantalla_online"), 1) << s.room;
    if (!s.parent.empty()) {
      // This asks just for some button on a screen that has a parent. Which button leads back is
      // checked by the tables of moves above.
      EXPECT_GT(g->count("O_BOTON_MENU"), 0) << s.room << " has no button at all";
    }
  }
}

TEST(PagedScreens, OpenAtTheirFirstPageWhateverWasShownBefore) {
  struct Case {
    const char* from;
    const char* button;
    double page;
  };
  for (Case c : {Case{"MENU_01", "object92", 1}, Case{"MENU_EXTRAS", "O_WINNERS", 12},
                 Case{"MENU_CHALLENGUES", "O_DORLAN_ENTR_ALVL_SXSVSHCDV", 6},
                 Case{"MENU_CHALLENGUES", "O_KOVIR_ENTRA_LEVEL_XD", 9}}) {
    // Page 14 is none of the expected first pages, so a button that forgets to set the page is
    // caught. It lies within the winners' own 12 to 16, so that screen cannot pass merely by
    // pulling an outside number into range.
    MenuGame g(c.from, 14);
    g.clickOn(c.button);
    EXPECT_EQ(g.globals().nivelmira, c.page) << c.button;
  }
}

// The two tunes must change places in both directions. Checking each for silence as well as for
// sound catches a move that starts the new one and leaves the old one playing beneath it.
TEST(MoveEffects, CreditsShowAnAdvertPlayTheirSongAndSilenceItOnTheWayBack) {
  MenuGame g("MENU_01");
  EXPECT_TRUE(g.heard("sound7"));
  g.clickOn("O_MENU_03");
  EXPECT_EQ(g->events("ad_show").size(), 1u);
  EXPECT_EQ(g.room(), "MENU_THANKS");
  EXPECT_FALSE(g.heard("sound7"));
  EXPECT_TRUE(g.heard("creditos"));
  g.clickOn("RETROCEDER_CREDTS");
  EXPECT_EQ(g.room(), "MENU_01");
  EXPECT_FALSE(g.heard("creditos"));
  EXPECT_TRUE(g.heard("sound7"));  // the main menu starts its tune again
}

TEST(MoveEffects, EditorButtonSilencesTheMenuAndLeavesTheLevelState) {
  MenuGame g("MENU_EXTRAS");
  ASSERT_TRUE(g.heard("sound7"));
  Instance* button = g->first("obj_menu_editor");
  // Press and release are sent separately here, because a whole click would be over before the
  // grown size could be read.
  g->press(button->x, button->y);
  g->step();
  EXPECT_DOUBLE_EQ(button->xscale, 1.1);  // grown from the press
  g->release(button->x, button->y);
  g->step(2);
  EXPECT_EQ(g.room(), "room_builder");
  // The editor runs with -1 as its level number, and leaving it must bring back 0, as checked at
  // the end.
  EXPECT_EQ(g.globals().nivelentra, -1);
  EXPECT_FALSE(g.heard("sound7"));
  // The editor returns to the screen it was opened from, out of the editor state.
  EXPECT_EQ(g->world().rooms().name(g.globals().roomexit), "MENU_EXTRAS");
  // The editor's exit lives in its settings panel, behind the gear, on the editor's view.
  for (const char* kind : {"ob_bt_gear", "obj_salir_e"}) {
    Instance* control = g->first(kind);
    ASSERT_NE(control, nullptr) << kind;
    // The editor looks at its room through a view, so a control's position in the room is not its
    // position on the screen. Clicks use screen positions, hence the conversion.
    Vec2 s = g->world().views()[0].roomToScreen(control->x, control->y);
    g->click(s.x, s.y);
    g->step(2);
  }
  EXPECT_EQ(g.room(), "MENU_EXTRAS");
  EXPECT_EQ(g.globals().nivelentra, 0);
  EXPECT_TRUE(g.heard("sound7"));
}

TEST(MoveEffects, SwitchingScreensKeepsTheMenuTuneGoing) {
  MenuGame g("MENU_01");
  g.clickOn("object92");
  // The count covers the whole run, so a tune stopped and begun again on the second screen would
  // show as 2.
  EXPECT_EQ(g->events("sound_play").size(), 1u);  // started once, on the first screen
}

TEST(MoveEffects, ExitClosesTheGame) {
  MenuGame g("MENU_01");
  Instance* exit = g->first("O_EXIT");
  g->click(exit->x, exit->y);
  g->step();
  // Closing may show in either of two ways: the step reports that the game has ended, or the world
  // holds a request to quit. The step stands first, so one more frame runs before the request is
  // looked at.
  EXPECT_TRUE(g->step() == false || g->world().quitRequested());
}

TEST(MenuButtonFeel, GrowsWhileHeldOverItAndActsOnlyOnAReleaseOverIt) {
  MenuGame g("MENU_01");
  Instance* play = g->first("object92");
  // Pressed elsewhere, then dragged over it: it grows while held there.
  g->press(20, 480);
  g->step();
  EXPECT_DOUBLE_EQ(play->xscale, 1);
  // Only the pointer moves here. The button pressed at the empty spot stays down, which is what
  // makes the menu button grow without having been pressed itself.
  g->input().pointerX = play->x;
  g->input().pointerY = play->y;
  g->step();
  EXPECT_DOUBLE_EQ(play->xscale, 1.1);
  // Released elsewhere: back to its size, nothing opens.
  g->release(20, 480);
  g->step(2);
  EXPECT_DOUBLE_EQ(play->xscale, 1);
  EXPECT_EQ(g.room(), "MENU_01");
}

TEST(MenuButtonFeel, PressButtonsActOnThePressWithoutGrowing) {
  MenuGame g("MENU_EXTRAS");
  Instance* levels = g->first("obj_bn_levels");
  g->press(levels->x, levels->y);
  g->step();
  // It acted on the press itself: the next screen is open after this one frame (the button
  // left with its room, so its scale can no longer be read).
  EXPECT_EQ(g.room(), "roo_view_levels");
}

// This button grows to 1.2 where the main menu's grow to 1.1, and it shrinks as soon as the
// pointer leaves, although the mouse is still held. The release away from it must not open its
// parent screen.
TEST(MenuButtonFeel, ListBackButtonGrowsFromThePressUntilThePointerLeaves) {
  MenuGame g("roo_view_levels");
  Instance* back = g->first("obj_fk_go_back");
  g->press(back->x, back->y);
  g->step();
  EXPECT_DOUBLE_EQ(back->xscale, 1.2);
  g->input().pointerX = 600;
  g->input().pointerY = 300;
  g->step();
  EXPECT_DOUBLE_EQ(back->xscale, 1);
  g->release(600, 300);
  g->step(2);
  EXPECT_EQ(g.room(), "roo_view_levels");
}

TEST(Credits, RollRisesAndComesBackFromBelow) {
  MenuGame g("MENU_THANKS");
  Instance* roll = g->first("object128");
  double y0 = roll->y;
  g->step(10);
  // Ten frames lift the text by 17 pixels, so it rises 1.7 a frame.
  EXPECT_NEAR(roll->y, y0 - 17, 1e-6);
  // The roll is replaced by a new instance when it comes back, so the wait ends when the lookup
  // gives a different pointer. The old one is just compared from here on and must not be read.
  ASSERT_TRUE(g->stepUntil([&] { return g->first("object128") != roll; }, 2000));
  Instance* next = g->first("object128");
  EXPECT_EQ(g->count("object128"), 1);
  EXPECT_EQ(next->x, 60);
  // The new roll begins at 520 and may have risen for up to two frames when it is seen, so the
  // range runs from 516.6 to 520.
  EXPECT_NEAR(next->y, 520 - 1.7, 1.7 + 1e-6);
}

TEST(Credits, AdvertButtonShowsAdvertsWhileHeldOverIt) {
  MenuGame g("MENU_THANKS");
  Instance* ad = g->first("object164");
  g->press(ad->x, ad->y);
  g->step(3);
  g->release(ad->x, ad->y);
  g->step(3);
  // Three frames with the button held give three adverts, one a frame. The three frames after the
  // release must add none.
  EXPECT_EQ(g->events("ad_show").size(), 3u);
}

}  // namespace
}  // namespace voltea::test

namespace voltea::test {
namespace {

TEST(NewsLabel, SwaysTenDegreesEachWayAndStillOpensTheNews) {
  MenuGame g("MENU_01");
  Instance* label = g->first("obj_ranTexto");
  ASSERT_NE(label, nullptr);
  double highest = 0, lowest = 0;
  // The 70 frames must be long enough to reach both ends of the swing. The angle is sampled once a
  // frame and can miss the exact peak, which is why the checks allow 0.05 of a degree.
  for (int f = 0; f < 70; ++f) {
    g->step();
    highest = std::max(highest, label->angle);
    lowest = std::min(lowest, label->angle);
  }
  EXPECT_NEAR(highest, 10, 0.05);
  EXPECT_NEAR(lowest, -10, 0.05);
  g.clickOn("obj_ranTexto");
  EXPECT_EQ(g.room(), "roo_noticia");
}

}  // namespace
}  // namespace voltea::test
