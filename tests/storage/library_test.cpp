#include "storage/library.h"

#include <gtest/gtest.h>

#include "memory_files.h"
#include "storage/level_file.h"
#include "storage/level_names.h"
#include "../support/temp_dir.h"

namespace voltea {
namespace {

using Names = std::vector<std::string>;

// A library on disk, with a helper that saves a level the way the editor does.
class Library : public ::testing::Test {
 protected:
  void save(const std::string& name) {
    LevelDraft draft;
    draft.width = 1000;
    draft.song = "life";
    ASSERT_EQ(saveLevelToLibrary(files, name, draft).result, SaveResult::Saved);
  }
  std::string listText() { return files.read(kLevelListFile).value_or("<missing>"); }

  testing::TempDir dir{"storage"};
  DiskFiles files{dir.path()};
};

TEST_F(Library, NewLibraryThenTwoSaves) {
  ASSERT_TRUE(ensureLibrary(files));
  EXPECT_EQ(listText(), "");
  EXPECT_EQ(files.read(kLevelAmountFile), "0");
  EXPECT_EQ(readLevelList(files), Names{});

  save("A");
  save("B");
  EXPECT_EQ(listText(), "A\nB");  // the newest line has no break
  EXPECT_EQ(readLevelAmount(files), 2);
  EXPECT_EQ(readLevelList(files), (Names{"A", "B"}));

  // A second ensure keeps what is there.
  ASSERT_TRUE(ensureLibrary(files));
  EXPECT_EQ(readLevelList(files), (Names{"A", "B"}));
}

TEST_F(Library, SavingUnderAListedNameListsItAgain) {
  ensureLibrary(files);
  save("A");
  save("A");
  EXPECT_EQ(listText(), "A\nA");
  EXPECT_EQ(readLevelAmount(files), 2);
}

TEST_F(Library, DeleteRemovesEveryEntryOfTheNameAndTheCountFollowsTheList) {
  ensureLibrary(files);
  save("A");
  save("B");
  save("A");
  ASSERT_TRUE(scr_deleter(files, "A"));
  EXPECT_EQ(listText(), "B\n");
  EXPECT_EQ(readLevelAmount(files), 1);
  EXPECT_FALSE(files.exists("A.cry"));
  EXPECT_TRUE(files.exists("B.cry"));

  ASSERT_TRUE(scr_deleter(files, "B"));
  EXPECT_EQ(listText(), "");
  EXPECT_EQ(readLevelList(files), Names{});
  EXPECT_EQ(readLevelAmount(files), 0);
}

// Counts that a kill, an old version or a hand left behind: the list decides, and the next
// save writes the count the list implies.
TEST_F(Library, TheListIsTheTruthWhateverTheCountHolds) {
  for (const char* count : {"0", "-1", "abc", "9223372036854775808", "9223372036854775807", "", "7"}) {
    SCOPED_TRACE(count);
    files.write(kLevelListFile, "A\nB");
    files.write(kLevelAmountFile, count);
    EXPECT_EQ(readLevelList(files), (Names{"A", "B"}));
    EXPECT_GE(readLevelAmount(files), 0);
    EXPECT_EQ(readLevelPage(files, 0, 10).total, 2u);
    save("C");
    EXPECT_EQ(files.read(kLevelAmountFile), "3");
    EXPECT_EQ(listText(), "A\nB\nC");
  }
}

TEST_F(Library, PagesOfALongList) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "L" + std::to_string(i) + (i % 7 == 0 ? "\r\n\n" : "\n");
  files.write(kLevelListFile, text);
  LevelPage page = readLevelPage(files, 995, 10);
  EXPECT_EQ(page.total, 1000u);  // empty lines hold no name
  EXPECT_EQ(page.names, (Names{"L995", "L996", "L997", "L998", "L999"}));
  EXPECT_EQ(readLevelPage(files, 0, 2).names, (Names{"L0", "L1"}));
  EXPECT_TRUE(readLevelPage(files, 5000, 2).names.empty());
  files.remove(kLevelListFile);
  EXPECT_EQ(readLevelPage(files, 0, 2).total, 0u);
}

// What a kill in the middle of a save or a clear leaves: listed names without files are
// dropped at launch, names with a file of either form stay, the count follows.
TEST_F(Library, RepairDropsNamesWhoseFilesAreGone) {
  files.write(kLevelListFile, "A\nGone\nGrid\naccountId\nA");
  files.write(kLevelAmountFile, "0");
  files.write("A.cry", "a");
  files.write("Grid.txt", "grid level");
  ASSERT_TRUE(repairLibrary(files));
  EXPECT_EQ(listText(), "A\nGrid\naccountId\nA");
  EXPECT_EQ(files.read(kLevelAmountFile), "4");
  EXPECT_FALSE(repairLibrary(files));  // nothing left to mend
}

TEST_F(Library, ClearKeepsUnlistedDownloadsAndNeedsALogin) {
  ensureLibrary(files);
  save("A");
  save("B");
  files.write("B.txt", "grid level");
  files.write("downloads/77.cry", "downloaded");
  files.write("77.cry", "unlisted");

  EXPECT_FALSE(clearLibrary(files));  // nobody logged in: nothing happens
  EXPECT_TRUE(files.exists("A.cry"));

  files.write(kLoggedFile, "1");
  ASSERT_TRUE(clearLibrary(files));
  EXPECT_EQ(files.list(), (Names{"77.cry", "logged.txt"}));
  EXPECT_TRUE(files.exists("downloads/77.cry"));

  ASSERT_TRUE(ensureLibrary(files));
  EXPECT_EQ(readLevelAmount(files), 0);
}

TEST_F(Library, ListEntriesThatNameTheGamesFilesNeverDeleteThem) {
  // Such entries can only come from an old or hand-edited list.
  files.write(kLevelListFile, "accountId\nlevel_amount\nA\n");
  files.write(kLevelAmountFile, "3");
  files.write("accountId.cry", "secret");
  files.write("A.cry", "level");
  ASSERT_TRUE(scr_deleter(files, "accountId"));
  EXPECT_TRUE(files.exists("accountId.cry"));
  EXPECT_EQ(listText(), "level_amount\nA\n");

  files.write(kLoggedFile, "1");
  ASSERT_TRUE(clearLibrary(files));
  EXPECT_TRUE(files.exists("accountId.cry"));
  EXPECT_FALSE(files.exists("A.cry"));
}

TEST(LibraryFailures, RefusedNamesAndFailedWritesChangeNothing) {
  testing::MemoryFiles files;
  ensureLibrary(files);
  EXPECT_FALSE(addLevel(files, "level_list"));
  EXPECT_FALSE(addLevel(files, "a\nb"));
  EXPECT_EQ(files.read(kLevelListFile), "");
  EXPECT_EQ(readLevelAmount(files), 0);

  ASSERT_TRUE(addLevel(files, "A"));
  files.failWrites = true;
  EXPECT_FALSE(addLevel(files, "B"));
  EXPECT_EQ(files.read(kLevelListFile), "A");
  EXPECT_EQ(readLevelAmount(files), 1);
}

TEST(LibraryFailures, SaveRefusesNamesThatWouldReplaceTheGamesFiles) {
  testing::MemoryFiles files;
  ensureLibrary(files);
  int writes = files.writes;
  for (const char* name : {"accountId", "LEVEL_LIST", "save7", "../A", "a/b", ""}) {
    SaveOutcome outcome = saveLevelToLibrary(files, name, LevelDraft{});
    EXPECT_EQ(outcome.result, SaveResult::NameRefused) << name;
    EXPECT_NE(outcome.problem, LevelNameProblem::None) << name;
  }
  EXPECT_EQ(files.writes, writes);
  EXPECT_EQ(saveLevelToLibrary(files, "accountId", LevelDraft{}).problem, LevelNameProblem::Reserved);

  files.failWrites = true;
  EXPECT_EQ(saveLevelToLibrary(files, "A", LevelDraft{}).result, SaveResult::WriteFailed);
  files.failWrites = false;
  EXPECT_EQ(readLevelList(files), Names{});  // a level whose file was not written is not listed

  // The list is written first; when the level file then fails, the name is taken off again.
  ASSERT_TRUE(addLevel(files, "B"));
  files.failName = "A.cry";
  EXPECT_EQ(saveLevelToLibrary(files, "A", LevelDraft{}).result, SaveResult::WriteFailed);
  EXPECT_EQ(readLevelList(files), Names{"B"});
  EXPECT_EQ(files.read(kLevelAmountFile), "1");

  // The grid editor's plain levels too.
  files.failName = "G.txt";
  EXPECT_FALSE(saveGridLevelToLibrary(files, "G", "0\n"));
  EXPECT_EQ(readLevelList(files), Names{"B"});
  files.failName.clear();
  EXPECT_TRUE(saveGridLevelToLibrary(files, "G", "0\n"));
  EXPECT_EQ(readLevelList(files), (Names{"B", "G"}));
  EXPECT_EQ(files.read("G.txt"), "0\n");
  EXPECT_FALSE(saveGridLevelToLibrary(files, "level_list", "0\n"));
}

TEST(LibraryFailures, UnreadableCountCountsFromZero) {
  testing::MemoryFiles files;
  files.write(kLevelListFile, "");
  files.write(kLevelAmountFile, "lots");
  ASSERT_TRUE(addLevel(files, "A"));
  EXPECT_EQ(files.read(kLevelAmountFile), "1");
  files.write(kLevelListFile, "A\r\nB\r\n");
  EXPECT_EQ(readLevelList(files), (Names{"A", "B"}));
}

TEST(LibraryFailures, CountsAtTheEndsOfTheirRangeAreMendedWithoutOverflow) {
  testing::MemoryFiles files;
  files.write(kLevelListFile, "A");
  files.write(kLevelAmountFile, "9223372036854775807");
  ASSERT_TRUE(addLevel(files, "B"));
  EXPECT_EQ(files.read(kLevelAmountFile), "2") << "the count follows the list";
  files.write(kLevelAmountFile, "-9223372036854775808");
  ASSERT_TRUE(scr_deleter(files, "A"));
  EXPECT_EQ(files.read(kLevelAmountFile), "1");
  EXPECT_EQ(readLevelList(files), Names{"B"});
}

}  // namespace
}  // namespace voltea
