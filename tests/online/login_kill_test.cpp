// A log-in killed at any moment leaves a device that is either logged out or linked with
// readable ids, and a main menu whose account button works.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "online/account_button.h"
#include "online/login_state.h"
#include "online_fixture.h"

namespace voltea::test {
namespace {

TEST(LoginKill, EveryKillLeavesLoggedOutOrWhole) {
  OnlineGame g(/*online=*/false);
  std::string root = g.dir().string();
  std::mt19937 random(12345);
  int linked = 0, loggedOut = 0;
  for (int kill = 0; kill < 120; ++kill) {
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DiskFiles files(root);
      for (long i = 1;; ++i) {
        linkAccount(files, LinkedIds{std::to_string(100000000000000 + i), std::to_string(i)});
        if (i == 1) (void)!::write(started[1], "1", 1);
        // Linked for a while, as a device is between a log-in and an unlink.
        ::usleep(100);
        forgetLogin(files);
      }
    }
    // The kill falls at a random moment once the child is logging in and out.
    char byte = 0;
    ::close(started[1]);
    ASSERT_EQ(::read(started[0], &byte, 1), 1);
    ::close(started[0]);
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 2000)(random));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (!isLinked(g.files())) {
      ++loggedOut;
      continue;
    }
    ++linked;
    EXPECT_TRUE(readLinkedIds(g.files())) << "kill " << kill;
  }
  // Both outcomes were met, so the kills fell on both sides of the write.
  EXPECT_GT(linked, 0);
  EXPECT_GT(loggedOut, 0);
  // Whatever the last kill left, the account button takes its form and works.
  g.open("MENU_01");
  g->step(2);
  auto* checking = g->world().first<obj_bn_loged>();
  EXPECT_TRUE(checking ? checking->unreachable() : g->count("obj_bn_account") == 1);
}

}  // namespace
}  // namespace voltea::test
