// A long library opens My Levels with one page of entries; more are made as the list is paged.
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "online/level_entry.h"
#include "online/level_list_controls.h"
#include "shell/headless_game.h"
#include "storage/library.h"

namespace voltea {
namespace {

TEST(MyLevelsPaging, TwoHundredThousandNamesOpenOnePageAndPageOn) {
  testing::TempDir dir{"paging"};
  std::string list;
  for (int i = 0; i < 200000; ++i) list += "Level " + std::to_string(i) + "\n";
  {
    DiskFiles files(dir.path());
    files.write(kLevelListFile, list);
    files.write(kLevelAmountFile, "-1");  // a count that would hide every level
  }
  HeadlessGame game(HeadlessOptions::in(dir.path()));
  ASSERT_TRUE(game.startIn("roo_view_levels"));
  game.step();
  auto entries = [&] {
    std::vector<obj_nivelJugable*> all;
    game.world().forEach<obj_nivelJugable>([&](obj_nivelJugable& e) { all.push_back(&e); });
    return all;
  };
  ASSERT_EQ(entries().size(), obj_lista_mis_niveles::kFirstPage);
  EXPECT_EQ(entries().front()->nivel, "Level 0");
  EXPECT_EQ(game.count("obj_nivelJugableLast"), 0);
  game.world().forEach<PageButton>([&](PageButton& p) { EXPECT_EQ(p.cantidad, 200000); });

  // Paged far down: the next names come in below the last entry, in order.
  for (obj_nivelJugable* e : entries()) e->y -= 2800;
  game.step();
  auto more = entries();
  ASSERT_EQ(more.size(), obj_lista_mis_niveles::kFirstPage + obj_lista_mis_niveles::kMorePage);
  EXPECT_EQ(more[50]->nivel, "Level 50");
  EXPECT_DOUBLE_EQ(more[50]->y - more[49]->y, 60);
}

TEST(MyLevelsPaging, AShortListIsMadeWholeWithItsLastEntry) {
  testing::TempDir dir{"paging"};
  {
    DiskFiles files(dir.path());
    files.write(kLevelListFile, "A\nB\nC");
    files.write(kLevelAmountFile, "0");  // a kill left the count behind the list
  }
  HeadlessGame game(HeadlessOptions::in(dir.path()));
  ASSERT_TRUE(game.startIn("roo_view_levels"));
  game.step(3);
  EXPECT_EQ(game.count("obj_nivelJugable"), 3);
  EXPECT_EQ(game.count("obj_nivelJugableLast"), 1);
}

}  // namespace
}  // namespace voltea
