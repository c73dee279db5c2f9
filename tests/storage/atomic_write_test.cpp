// The data folder's one way of writing a file: a temporary file of its own, synced, renamed
// into place; and the clean-up at start-up of what a kill left.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "../support/temp_dir.h"
#include "platform/services/files.h"

namespace voltea {
namespace {

namespace fs = std::filesystem;

// lstat reports on a link itself and not on its target. The struct starts zeroed, so a missing
// file gives mode 0, which matches none of the expected modes.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// Lists folders and hidden files too, so a forgotten temporary shows up in a comparison. The names
// are sorted because directory iteration has no fixed order.
std::vector<std::string> everything(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(e.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicWrite, TemporaryNamesAreToldApartFromTheGamesFiles) {
  // Two forms count as temporary: a leading dot with ".tmp-" and sixteen lower-case hex digits at
  // the end, and a name ending in ".tmp", a number, a dot and a number.
  for (const char* name : {".level_list.txt.tmp-0123456789abcdef", ".A.cry.tmp-ffffffffffffffff",
                           "A.cry.tmp4242.7", "level_list.txt.tmp1.0"})
    EXPECT_TRUE(DiskFiles::isTemporaryName(name)) << name;
  // Near misses that must survive the clean-up: too few digits, upper-case digits, no leading dot,
  // text after the second number, or no file name before ".tmp-".
  for (const char* name : {"A.cry", "A.tmp.cry", ".A.cry.tmp-0123", ".A.cry.tmp-0123456789ABCDEF", "A.tmp-0123456789abcdef",
                           "x.tmp1.2.cry", "my.tmp12.level.txt", ".tmp-0123456789abcdef", "player_profile.dat"})
    EXPECT_FALSE(DiskFiles::isTemporaryName(name)) << name;
}

TEST(AtomicWrite, LeavesOnlyTheFileWithTheRightMode) {
  testing::TempDir dir{"atomic"};
  DiskFiles files(dir.path());
  mode_t old = ::umask(077);  // a strict umask changes nothing of what the game asks for
  ASSERT_TRUE(files.write("A.cry", "one"));
  ASSERT_TRUE(files.write("downloads/7.cry", "seven"));
  ASSERT_TRUE(files.writePrivate("userId.cry", "secret"));
  ::umask(old);
  EXPECT_EQ(everything(dir.path()), (std::vector<std::string>{"A.cry", "downloads", "downloads/7.cry", "userId.cry"}));
  // Under umask 077 a file simply created with 0644 would end up as 0600, so 0644 here shows that
  // the mode does not depend on the umask.
  EXPECT_EQ(modeOf(dir.path() + "/A.cry"), 0644u);
  EXPECT_EQ(modeOf(dir.path() + "/userId.cry"), 0600u);
  // Replacing keeps an owner-only file owner-only.
  ASSERT_TRUE(files.write("userId.cry", "other"));
  EXPECT_EQ(modeOf(dir.path() + "/userId.cry"), 0600u);
  EXPECT_EQ(files.read("userId.cry"), "other");
}

TEST(AtomicWrite, ALinkPlantedAtTheTargetIsReplacedNeverWrittenThrough) {
  testing::TempDir dir{"atomic"}, outside{"outside"};
  std::string victim = outside.path() + "/victim";
  std::ofstream(victim) << "untouched";
  fs::create_symlink(victim, dir.path() + "/A.cry");
  DiskFiles files(dir.path());
  ASSERT_TRUE(files.write("A.cry", "level"));
  // Renaming onto a link replaces the link itself, which is why the file outside the folder keeps
  // its text.
  EXPECT_FALSE(fs::is_symlink(dir.path() + "/A.cry"));
  EXPECT_EQ(files.read("A.cry"), "level");
  std::ifstream in(victim);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "untouched");
}

TEST(AtomicWrite, WritersOfOneNameNeverMixTheirBytes) {
  testing::TempDir dir{"atomic"};
  // Two separate objects share the folder, so nothing kept inside one of them can hold the other
  // back. The texts differ in both length and digit, so a mixed or cut file equals neither.
  DiskFiles a(dir.path()), b(dir.path());
  std::string one(20000, '1'), two(30000, '2');
  std::thread t1([&] { for (int i = 0; i < 100; ++i) a.write("A.cry", one); });
  std::thread t2([&] { for (int i = 0; i < 100; ++i) b.replaceInBackground("A.cry", two); });
  t1.join();
  t2.join();
  // The second writer works in the background, so its pending replacements have to be finished
  // before the file is read and the folder listed.
  b.flush();
  std::string last = a.read("A.cry").value_or("");
  EXPECT_TRUE(last == one || last == two);
  EXPECT_EQ(everything(dir.path()), std::vector<std::string>{"A.cry"});
}

TEST(AtomicWrite, StaleTemporariesAreRemovedAndNothingElse) {
  testing::TempDir dir{"atomic"};
  DiskFiles files(dir.path());
  files.write("A.cry", "a");
  files.write("downloads/7.cry", "b");
  // Both temporary forms are planted, one of them in a subfolder, so the clean-up has to search
  // below the top level as well.
  for (const char* stale : {".A.cry.tmp-0123456789abcdef", "level_list.txt.tmp99.3", "downloads/.7.cry.tmp-aaaaaaaaaaaaaaaa"})
    std::ofstream(dir.path() + "/" + stale) << std::string(1000, 'x');
  EXPECT_EQ(files.removeStaleTemporaries(), 3);
  EXPECT_EQ(everything(dir.path()), (std::vector<std::string>{"A.cry", "downloads", "downloads/7.cry"}));
  // The return value is the number of files removed, so a second pass finds nothing and gives 0.
  EXPECT_EQ(files.removeStaleTemporaries(), 0);
}

TEST(AtomicWrite, RenameReplacesWithinTheFolderOnly) {
  testing::TempDir dir{"atomic"};
  DiskFiles files(dir.path());
  files.write("player_profile.dat", "p");
  EXPECT_TRUE(files.rename("player_profile.dat", "player_profile-damaged-1.dat"));
  EXPECT_EQ(files.read("player_profile-damaged-1.dat"), "p");
  EXPECT_FALSE(files.exists("player_profile.dat"));
  // A target that leads out of the folder is refused even though the source exists, and a missing
  // source is reported as false as well.
  EXPECT_FALSE(files.rename("player_profile-damaged-1.dat", "../out"));
  EXPECT_FALSE(files.rename("missing", "other"));
}

}  // namespace
}  // namespace voltea
