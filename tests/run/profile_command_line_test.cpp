// The headless command line on a data folder with a profile starts with its values, through
// the start-up room and with --room alike; a fresh folder starts with the start-up values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "run_fixture.h"
#include "platform/services/files.h"
#include "storage/profile.h"

namespace voltea {
namespace {

nlohmann::json run(const std::string& dataDir, const std::string& args) {
  std::string dump = dataDir + "/../dump.json";
  std::string cmd = std::string(VOLTEA_BINARY_DIR) + "/voltea --headless --data-dir " + dataDir + " " + args +
                    " --dump " + dump + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dump);
  return nlohmann::json::parse(in, nullptr, false);
}

bool listed(const nlohmann::json& dump, const std::string& name) {
  for (const auto& f : dump["files"]) if (f == name) return true;
  return false;
}

TEST(ProfileCommandLine, AProfileGivesItsValuesAFreshFolderTheStartUpValues) {
  testing::TempDir root;  // this program's own, from the level fixture
  std::string withProfile = root.path().string() + "/kept", fresh = root.path().string() + "/fresh";
  PlayerProfile p;
  p.player = 9;
  p.nlvl[3] = 1;
  p.settings.fraps = 60;
  p.settings.low = 1;
  DiskFiles(withProfile).write(kProfileFile, encodeProfile(p));

  for (const std::string& args : {std::string("--room MENU_LVS --frames 2"), std::string("--frames 400")}) {
    SCOPED_TRACE(args);
    nlohmann::json kept = run(withProfile, args);
    ASSERT_FALSE(kept.is_discarded());
    EXPECT_EQ(kept["globals"]["player"], 9);
    EXPECT_EQ(kept["globals"]["fraps"], 60);
    EXPECT_EQ(kept["globals"]["low"], 1);
    EXPECT_EQ(kept["globals"]["nlvl"][3], 1);
    EXPECT_TRUE(listed(kept, kProfileFile));

    nlohmann::json start = run(fresh, args);
    ASSERT_FALSE(start.is_discarded());
    EXPECT_EQ(start["globals"]["player"], 1);
    EXPECT_EQ(start["globals"]["fraps"], 30);
    EXPECT_EQ(start["globals"]["nlvl"][3], 0);
    EXPECT_FALSE(listed(start, kProfileFile));
  }
  // The start-up room ends in the main menu.
  EXPECT_EQ(run(withProfile, "--frames 400")["room"], "MENU_01");
}

}  // namespace
}  // namespace voltea
