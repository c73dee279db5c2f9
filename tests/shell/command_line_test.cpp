// The headless command line as a contract: exit codes, script errors, the dump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game_fixture.h"

namespace voltea::test {
namespace {

struct RunResult {
  int code;
  std::string err;
};

struct CommandLine : ::testing::Test {
  std::filesystem::path dir = freshDataDir("cli");
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary, so the file is written and closed by the end of that statement,
  // before the game is started to read it.
  std::filesystem::path file(const std::string& name, const std::string& text) {
    auto p = dir / name;
    std::ofstream(p) << text;
    return p;
  }
  // args go through the shell as they are, so a space separates arguments. Standard output is
  // dropped and stderr.txt is written afresh each time. The data directory stays the same for all
  // runs within one test.
  RunResult run(const std::string& args) {
    auto errFile = dir / "stderr.txt";
    std::string cmd = std::string(VOLTEA_BINARY_DIR) + "/voltea --headless --data-dir " + (dir / "data").string() +
                      " " + args + " 2>" + errFile.string() + " >/dev/null";
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    // std::system() returns a wait status and not the exit code: on Linux an exit with 2 arrives
    // as 512, and WEXITSTATUS turns it back into 2.
    return {WEXITSTATUS(status), err.str()};
  }
  // Reads the file as the last run left it. parse() throws on a missing or broken dump, which
  // fails the test.
  nlohmann::json dump() {
    std::ifstream in(dir / "dump.json");
    return nlohmann::json::parse(in);
  }
};

TEST_F(CommandLine, BadInputExitsWithTwoAndSaysWhy) {
  auto bad = file("bad.txt", "@1 key space\n# fine\n@2 jump high\n");
  auto huge = file("huge.txt", "# fine\n@1e300 key space\n");
  struct Case {
    std::string args, mentions;
  } cases[] = {
      {"--frames 5 --room NO_SUCH_ROOM", "NO_SUCH_ROOM"},
      {"--frames 5 --set nosuchglobal=1", "nosuchglobal"},
      {"--frames 5 --script " + bad.string(), ":3:"},
      {"--frames 5 --script " + huge.string(), ":2:"},
      {"--frames 5 --set nlvl[1e300]=1", "nlvl"},
      {"--frames 5 --script " + (dir / "missing.txt").string(), "missing.txt"},
      {"", "--frames"},
      {"--frames x", "frames"},
  };
  for (const auto& c : cases) {
    RunResult r = run(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    // The exit code is the same for these cases, so the message has to name the culprit: a room, a
    // global, a line or an option.
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << " said: " << r.err;
  }
}

TEST_F(CommandLine, DumpHoldsTheContractFields) {
  // The click on frame 3 and the space on frame 6 are two flips, so grav is 0 again at the end.
  // quit on frame 8 ends the run, which therefore needs no --frames.
  auto script = file("s.txt", "@3 press left 100 100\n@4 release left 100 100\n@6 key space\n@8 quit\n");
  RunResult r = run("--room R_NIVEL_01 --set nlvl[3]=1 --set roomexit=MENU_01 --set contra=hunter2 --script " +
              script.string() + " --dump " + (dir / "dump.json").string());
  ASSERT_EQ(r.code, 0) << r.err;
  auto d = dump();
  EXPECT_EQ(d["frame"], 8);
  EXPECT_EQ(d["room"], "R_NIVEL_01");
  EXPECT_EQ(d["fps"], 30);
  // The size is checked with ASSERT because the next line reads element 3.
  ASSERT_EQ(d["globals"]["nlvl"].size(), 32u);
  EXPECT_EQ(d["globals"]["nlvl"][3], 1);
  EXPECT_EQ(d["globals"]["roomexit"], "MENU_01");
  EXPECT_EQ(d["globals"]["grav"], 0) << "two flips";
  // The run was given this value with --set, so the dump is checked for a secret that was really
  // there.
  EXPECT_NE(d["globals"]["contra"], "hunter2") << "secrets never reach the dump";
  const auto& ball = *std::find_if(d["instances"].begin(), d["instances"].end(),
                                   [](const auto& i) { return i["kind"] == "P_FLYNG"; });
  for (const char* field : {"kindNumber", "id", "x", "y", "hspeed", "vspeed", "gravity", "gravityDirection", "sprite",
                            "imageIndex", "imageSpeed", "xscale", "yscale", "angle", "blend", "visible", "bbox"})
    EXPECT_TRUE(ball.contains(field)) << field;
  EXPECT_EQ(ball["kindNumber"], 164);
  EXPECT_EQ(ball["bbox"].size(), 4u);
  EXPECT_EQ(ball["blend"].get<std::string>().size(), 7u);
  EXPECT_TRUE(d["views"].is_array());
  EXPECT_TRUE(d["sounds"]["playing"].is_array());
  EXPECT_TRUE(d["files"].is_array());
  auto& events = d["events"];
  // Events are in the order they happened: entering the room comes first and the quit on frame 8
  // last.
  EXPECT_EQ(events.front()["type"], "room");
  EXPECT_EQ(events.front()["how"], "goto");
  EXPECT_EQ(events.back()["type"], "quit");
  EXPECT_EQ(events.back()["frame"], 8);
}

// The seed is given, and the script presses and quits on fixed frames, so nothing but the clock is
// left to differ between the runs.
TEST_F(CommandLine, SameScriptSameSeedSameDump) {
  auto script = file("s.txt", "@20 key space\n@35 press left 5 5\n@36 release left 5 5\n@200 quit\n");
  std::string args = "--seed 99 --script " + script.string() + " --dump " + (dir / "dump.json").string();
  ASSERT_EQ(run(args).code, 0);
  // Both runs write the same file, so the first dump has to be read before the second run replaces
  // it.
  auto first = dump();
  ASSERT_EQ(run(args).code, 0);
  auto second = dump();
  // The measured frame times are the one part that differs from run to run.
  first.erase("timing");
  second.erase("timing");
  EXPECT_EQ(second, first);
}

TEST_F(CommandLine, TheDumpKeepsEveryFrameTimeAndControllersAndFingersPlay) {
  // There is no quit in this script; --frames 40 ends the run, and the dump has to hold 40 times.
  auto script = file("s.txt", "@10 pad a\n@20 finger down 400 250\n@21 finger up 400 250\n@30 paddown start\n");
  ASSERT_EQ(run("--room R_NIVEL_01 --frames 40 --script " + script.string() + " --dump " + (dir / "dump.json").string()).code, 0);
  auto d = dump();
  auto& t = d["timing"];
  EXPECT_EQ(t["unit"], "ms");
  ASSERT_EQ(t["frames"].size(), 40u);
  for (auto& ms : t["frames"]) EXPECT_GE(ms.get<double>(), 0);
  // A percentile cannot exceed the maximum; the times themselves depend on the machine, so no
  // exact value is expected.
  EXPECT_GE(t["max"].get<double>(), t["p99"].get<double>());
  EXPECT_GE(t["p99"].get<double>(), 0);
  // Three flips: A, the finger, and the pause's own as Start opened it (as Escape does).
  EXPECT_EQ(d["globals"]["grav"], 1);
  // The speed at which the ball and the pieces stand still.
  EXPECT_EQ(d["globals"]["velocidad"], -1);
  bool paused = false;
  // grav and velocidad alone could have other causes; an O_CONTINUE among the instances shows that
  // the pause really opened.
  for (auto& i : d["instances"]) paused |= i["kind"] == "O_CONTINUE";
  EXPECT_TRUE(paused);
}

}  // namespace
}  // namespace voltea::test
