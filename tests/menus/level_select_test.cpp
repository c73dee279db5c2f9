// The paged screens, the fade into a main level, the packs' buttons, badges, links and floors.
#include "menu_fixture.h"

#include "menus/channel_addresses.h"
#include "menus/level_select.h"

namespace voltea::test {
namespace {

// One screen opened at one page, with the arrows expected there. The page numbers run on from
// screen to screen: 1 to 5, 6 to 8, 9 to 11 and 12 to 16, so a page also tells which screen it
// belongs to.
struct ArrowCase {
  const char* room;
  const char* next;
  const char* back;
  double page;
  bool nextShown, backShown;
};

class Arrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(Arrows, ShowOnlyWithinThePageRange) {
  const ArrowCase& c = GetParam();
  MenuGame g(c.room, c.page);
  g->step();
  auto* next = static_cast<PageArrow*>(g->first(c.next));
  auto* back = static_cast<PageArrow*>(g->first(c.back));
  ASSERT_TRUE(next && back);
  const auto& sprites = g->world().sprites();
  // A hidden arrow stays in the room with an empty-looking sprite name, so it can still be found
  // and clicked below to show that it does nothing.
  EXPECT_EQ(sprites.name(next->sprite), c.nextShown ? "sprite119" : "NO_HAY_NADA_XD");
  EXPECT_EQ(sprites.name(back->sprite), c.backShown ? "sprite117" : "NO_HAY_NADA_XD");
  // A hidden arrow does nothing; a shown one turns the page.
  g.clickOn(c.next);
  EXPECT_EQ(g.globals().nivelmira, c.page + (c.nextShown ? 1 : 0));
  // The click on the next arrow may have turned the page, so the page is put back before the other
  // arrow is tried.
  g.globals().nivelmira = c.page;
  g.clickOn(c.back);
  EXPECT_EQ(g.globals().nivelmira, c.page - (c.backShown ? 1 : 0));
}

// The cases take the first and last page of each screen, where one arrow must vanish. The middle
// pages 3 and 7 show both.
INSTANTIATE_TEST_SUITE_P(
    Menus, Arrows,
    ::testing::Values(ArrowCase{"MENU_LVS", "NEXT_LVLS", "ATRAS_LVLS", 1, true, false},
                      ArrowCase{"MENU_LVS", "NEXT_LVLS", "ATRAS_LVLS", 3, true, true},
                      ArrowCase{"MENU_LVS", "NEXT_LVLS", "ATRAS_LVLS", 5, false, true},
                      ArrowCase{"MENU_JEX", "NEXT_JEX", "ATRAS_JEX", 6, true, false},
                      ArrowCase{"MENU_JEX", "NEXT_JEX", "ATRAS_JEX", 7, true, true},
                      ArrowCase{"MENU_JEX", "NEXT_JEX", "ATRAS_JEX", 8, false, true},
                      ArrowCase{"MENU_KOV", "NEXT_KOV", "ATRAS_KOV", 9, true, false},
                      ArrowCase{"MENU_KOV", "NEXT_KOV", "ATRAS_KOV", 11, false, true},
                      ArrowCase{"MENU_PRIMERO", "NEXT_WIN", "ATRAS_WIN", 12, true, false},
                      ArrowCase{"MENU_PRIMERO", "NEXT_WIN", "ATRAS_WIN", 16, false, true}));

TEST(PagedScreens, WalkingThePagesNeverLeavesTheRange) {
  MenuGame g("MENU_LVS", 1);
  // Four clicks lead from page 1 to page 5, and the other four land on the hidden arrow. The
  // picture index is the page less one, so page 5 shows 4.
  for (int i = 0; i < 8; ++i) g.clickOn("NEXT_LVLS");
  EXPECT_EQ(g.globals().nivelmira, 5);
  EXPECT_EQ(g->first("object102")->imageIndex, 4);
  EXPECT_EQ(g->first("object107")->x, 640);  // the page marker follows
  for (int i = 0; i < 8; ++i) g.clickOn("ATRAS_LVLS");
  EXPECT_EQ(g.globals().nivelmira, 1);
  EXPECT_EQ(g->first("object102")->imageIndex, 0);
}

TEST(PagedScreens, BadgeOfTheFirstWinnersPageFollowsLevel27) {
  MenuGame g("MENU_PRIMERO", 12);
  Instance* badge = g->first("GG_PERRA_XD");
  // The page number and the level number differ here by 15: page 12 belongs to level 27. Marking
  // level 12 as done must therefore leave the badge dark.
  g.globals().nlvl[12] = 1;
  g->step();
  EXPECT_EQ(badge->imageIndex, 0);
  g.globals().nlvl[27] = 1;
  g->step();
  EXPECT_EQ(badge->imageIndex, 1);
}

TEST(PagedScreens, PackLevelOpensAtOnceAndLeavingItComesBackToItsPage) {
  MenuGame g("MENU_JEX", 6);
  // A value other than 0 is set first, so that the 0 expected below proves that opening the level
  // cleared it.
  g.globals().save = 3;
  g.clickOn("NEXT_JEX");
  g.clickOn("LEVELS_JEX");
  EXPECT_EQ(g.room(), "R_DORLAN_02");
  EXPECT_EQ(g.globals().nivelentra, 7);
  EXPECT_EQ(g.globals().levelxd, 7);
  EXPECT_EQ(g.globals().save, 0);
  EXPECT_TRUE(g->events("sound_play").size() >= 1);
  EXPECT_EQ(g->events("sound_play").back()["name"], "JEX_SONG_02");
  // Leaving the level goes back to the recorded return room, on the page it was chosen on.
  int back = g.globals().roomexit;
  ASSERT_EQ(g->world().rooms().name(back), "MENU_JEX");
  // The level is left by hand: its number is cleared, and the recorded room is opened. The page
  // must still be 7, which is the second of this screen and so picture 1.
  g.globals().nivelentra = 0;
  g->world().gotoRoom(back);
  g->step();
  EXPECT_EQ(g.room(), "MENU_JEX");
  EXPECT_EQ(g.globals().nivelmira, 7);
  EXPECT_EQ(g->first("LEVELS_JEX")->imageIndex, 1);
}

TEST(PagedScreens, WinnersPagesOpenTheWinnersLevels) {
  MenuGame g("MENU_PRIMERO", 15);
  g.clickOn("LEVEL_WIN");
  EXPECT_EQ(g.room(), "R_WINNER_04");
  EXPECT_EQ(g.globals().nivelentra, 30);
}

TEST(Fade, MainLevelOpensOnTheFortyFirstFrameWithTheSelectionSound) {
  MenuGame g("MENU_LVS", 3);
  Instance* name = g->first("object102");
  g->press(name->x, name->y);
  g->step();
  g->release(name->x, name->y);  // the fade starts on this frame
  int frames = 0;
  // The bound of 100 turns a fade that does not end into a failed count instead of an endless
  // loop.
  while (g.room() == "MENU_LVS" && frames < 100) {
    g->step();
    ++frames;
    if (frames == 1) {
      ASSERT_EQ(g->count("obj_blackscreen"), 1);
      EXPECT_EQ(g->events("sound_play").back()["name"], "level_selection");
      EXPECT_EQ(g.globals().nivelentra, 3);
      EXPECT_EQ(g.globals().levelxd, 3);
    }
    if (frames == 20) {
      EXPECT_NEAR(static_cast<obj_blackscreen*>(g->first("obj_blackscreen"))->opacity(), 1, 1e-9);
    }
    if (frames == 40) {
      // A second choice while the fade runs starts no second fade.
      g->click(name->x, name->y);
    }
  }
  EXPECT_EQ(frames, 41);
  EXPECT_EQ(g.room(), "R_NIVEL_03");
  EXPECT_EQ(g->events("sound_play")[1]["name"], "level_selection");
}

TEST(Fade, UnknownLevelShowsTheErrorAndOpensNothing) {
  MenuGame g("MENU_LVS", 2);
  g.clickOn("object102");
  // The level number is changed while the fade is already running, so the fade must read it at its
  // end and not keep the one chosen. No main level has number 9, and 60 frames are more than the
  // 41 a fade takes.
  g.globals().nivelentra = 9;
  g->step(60);
  EXPECT_EQ(g.room(), "MENU_LVS");
  EXPECT_EQ(g->count("obj_blackscreen"), 0);
  auto messages = g->events("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["text"], "ERROR: El nivel no existe o esta corrupto");
}

TEST(Gauntlets, ButtonsRunAtOneSpeedAndOpenTheirLevelAtOnce) {
  for (double fps : {30.0, 60.0}) {
    MenuGame g("MENU_WENDOL");
    g.globals().fraps = fps;
    g->step();
    // The speed is per frame, so it halves when the frames double: 30 times 1 and 60 times 0.5
    // both give 30 pictures a second.
    EXPECT_DOUBLE_EQ(g->first("O_WENDOL_01")->imageSpeed, fps == 30 ? 1 : 0.5);
  }
  MenuGame g("MENU_TELVO");
  g.clickOn("G_TELVO_03");
  EXPECT_EQ(g.room(), "R_TELVO_03");
  EXPECT_EQ(g.globals().nivelentra, 14);
  EXPECT_EQ(g.globals().levelxd, 14);
}

TEST(Gauntlets, BadgesShowTheirOwnLevelsCompletion) {
  MenuGame g("MENU_DORLAN");
  g.globals().nlvl[24] = 1;
  g->step();
  // Level 24 belongs to the third badge, and the other four must stay at 0, which catches a badge
  // that reads a neighbour's level.
  for (int i = 1; i <= 5; ++i) {
    Instance* badge = g->first("GG_DORLAN_0" + std::to_string(i));
    EXPECT_EQ(badge->imageIndex, i == 3 ? 1 : 0) << i;
    EXPECT_DOUBLE_EQ(badge->xscale, 0.5);
  }
}

TEST(ChannelLinks, OpenTheShownWinnersChannelAndTheCreatorsChannels) {
  // The link depends on the page: the winners start at page 12, so page 14 shows the third one.
  MenuGame g("MENU_PRIMERO", 14);
  g.clickOn("O_SUBS_WIN");
  ASSERT_EQ(g->events("open_url").size(), 1u);
  EXPECT_EQ(g->events("open_url")[0]["url"], VOLTEA_CHANNEL_WINNER_3);
  MenuGame k("MENU_KOV", 9);
  k.clickOn("O_SUB_KOVIR");
  ASSERT_EQ(k->events("open_url").size(), 1u);
  EXPECT_EQ(k->events("open_url")[0]["url"], VOLTEA_CHANNEL_KOVIR);
}

TEST(FloorStrip, MovesWithTheMenuSceneryWithoutASeam) {
  for (double fps : {30.0, 60.0}) {
    MenuGame g("MENU_KOV", 9);
    g.globals().fraps = fps;
    // Pieces that wrap round change places, so the positions are read afresh and sorted before
    // neighbours are compared.
    auto xs = [&] {
      std::vector<double> v;
      for (Instance* p : g->all("o_piso_kovir")) v.push_back(p->x);
      std::sort(v.begin(), v.end());
      return v;
    };
    double first = xs().front();
    g->step();
    EXPECT_NEAR(xs().front(), first - (fps == 30 ? 10 : 5), 1e-9);
    // The strip is ten pieces of 200, or 2000 pixels. In 400 frames it travels 4000 at 30 frames a
    // second and 2000 at 60, so the pieces must have wrapped in both runs.
    g->step(400);
    std::vector<double> now = xs();
    ASSERT_EQ(now.size(), 10u);
    for (size_t i = 1; i < now.size(); ++i) EXPECT_NEAR(now[i] - now[i - 1], 200, 1e-9) << fps;
    EXPECT_LT(now.front(), 0.0 + 1e-9);  // the strip still covers the screen
    EXPECT_GT(now.back() + 200, 889.0);
  }
}

}  // namespace
}  // namespace voltea::test
