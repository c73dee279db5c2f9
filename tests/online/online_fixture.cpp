#include "online_fixture.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "online/server_requests.h"
#include "platform/net/curl_http.h"
#include "storage/level_file.h"
#include "storage/library.h"

namespace voltea::test {

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string serverBinary() { return std::string(VOLTEA_BINARY_DIR) + "/voltea-server"; }

}  // namespace

ServerProcess::ServerProcess() {
  dir_ = fs::temp_directory_path() / ("voltea-online-server-" + std::to_string(::getpid()));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  database_ = "sqlite:" + (dir_ / "levels.db").string();
  fs::path log = dir_ / "server.log";
  pid_ = ::fork();
  if (pid_ == 0) {
    // A test that dies (an abort, a sanitizer report) takes its server with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::FILE* out = std::freopen(log.c_str(), "w", stderr);
    (void)out;
    std::string bin = serverBinary();
    ::execl(bin.c_str(), bin.c_str(), "--listen", "127.0.0.1:0", "--db", database_.c_str(), "--password-cost",
            "minimal", "--no-access-log", static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
  for (int i = 0; i < 200 && url_.empty(); ++i) {
    std::smatch m;
    std::string text = slurp(log);
    if (std::regex_search(text, m, listening)) url_ = "http://127.0.0.1:" + m[1].str();
    else std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (url_.empty()) ADD_FAILURE() << "the level server did not start: " << slurp(log);
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  fs::remove_all(dir_);
}

bool ServerProcess::admin(const std::string& args, const std::string& input) const {
  fs::path in = dir_ / "admin-input";
  std::ofstream(in, std::ios::binary) << input;
  std::string command =
      serverBinary() + " admin --db " + database_ + " " + args + " <" + in.string() + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

namespace {
std::string blocking(const std::string& url, const std::string& path, const std::string* form) {
  // Nothing is downloaded: the folder stays empty and goes with the server's.
  DiskFiles files((fs::temp_directory_path() / ("voltea-online-server-" + std::to_string(::getpid()))).string());
  CurlHttp http(url, files, /*waitForAnswers=*/true);
  int id = form ? http.post(path, *form) : http.get(path);
  for (int i = 0; i < 100; ++i)
    for (const HttpAnswer& a : http.poll())
      if (a.request == id) return a.status == 0 ? a.body : "";
  return "";
}
}  // namespace

std::string ServerProcess::post(const std::string& path, const std::string& form) const {
  return blocking(url_, path, &form);
}
std::string ServerProcess::get(const std::string& path) const { return blocking(url_, path, nullptr); }

ServerProcess& server() {
  static ServerProcess process;
  return process;
}

OnlineGame::OnlineGame(bool online, OsType os) {
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = fs::temp_directory_path() / ("voltea-online-" + std::to_string(::getpid()) + "-" +
                                      info->test_suite_name() + "-" + info->name());
  fs::remove_all(dir_);
  HeadlessOptions o = HeadlessOptions::in(dir_.string());
  if (online) o.server = server().url();
  o.os = os;
  game_ = std::make_unique<HeadlessGame>(HeadlessGame::sharedContent(), o);
}

OnlineGame::~OnlineGame() {
  game_.reset();
  fs::remove_all(dir_);
}

void OnlineGame::open(const std::string& room) {
  if (game_->world().frame() == 0) {
    ASSERT_TRUE(game_->startIn(room)) << room;
  } else {
    int index = game_->world().rooms().find(room);
    ASSERT_GE(index, 0) << room;
    game_->world().gotoRoom(index);
  }
  game_->step(2);
}

void OnlineGame::pressOn(const std::string& kind, int settle) {
  Instance* inst = game_->first(kind);
  ASSERT_NE(inst, nullptr) << "no " << kind << " on " << room();
  double x = inst->x, y = inst->y;
  game_->press(x, y);
  game_->step();
  game_->release(x, y);
  game_->step(settle);
}

void OnlineGame::clickOn(const std::string& kind, int settle) {
  Instance* inst = game_->first(kind);
  ASSERT_NE(inst, nullptr) << "no " << kind << " on " << room();
  game_->click(inst->x, inst->y);
  game_->step(settle);
}

void OnlineGame::typeInto(const std::string& field, const std::string& text) {
  clickOn(field, 2);
  game_->input().typed = text;
  game_->step();
}

std::vector<std::string> OnlineGame::messages() {
  std::vector<std::string> out;
  for (const auto& e : game_->events("message")) out.push_back(e["text"].get<std::string>());
  return out;
}

std::string OnlineGame::lastMessage() {
  auto all = messages();
  return all.empty() ? "" : all.back();
}

std::string OnlineGame::uniqueName(const std::string& stem) {
  static int serial = 0;
  return stem + std::to_string(::getpid() % 10000) + "x" + std::to_string(++serial);
}

void OnlineGame::registerAndLogIn(const std::string& user, const std::string& password) {
  open("roo_register");
  typeInto("obj_userName", user);
  typeInto("obj_password", password);
  typeInto("obj_email", user + "@voltea.example");
  clickOn("obj_register_control");
  ASSERT_EQ(lastMessage(), "Felicidades, su cuenta fue creada correctamente");
  open("roo_login");
  typeInto("obj_logName", user);
  typeInto("obj_logPassword", password);
  clickOn("obj_login_control");
  ASSERT_EQ(lastMessage(), "Te has logeado correctamente");
  ASSERT_EQ(room(), "MENU_01");
}

ServerAccount serverAccount(const std::string& stem) {
  ServerAccount a;
  a.user = OnlineGame::uniqueName(stem);
  std::string registered = server().post(
      "/alv/accounts/registerQVAccount.php",
      formOf({{"userName", a.user}, {"password", "pw"}, {"email", a.user + "@voltea.example"}, {"orvant", "1"}}));
  EXPECT_EQ(registered, "1");
  std::string answer =
      server().post("/alv/accounts/loginQVAccount.php", formOf({{"userName", a.user}, {"password", "pw"}}));
  size_t comma = answer.find(',');
  EXPECT_NE(comma, std::string::npos) << answer;
  if (comma == std::string::npos) return a;
  a.accountId = answer.substr(0, comma);
  a.userId = answer.substr(comma + 1);
  return a;
}

std::string uploadDirect(const ServerAccount& a, const std::string& name, const std::string& transport) {
  return server().post("/alv/subirlevel.php", formOf({{"levelname", name},
                                                      {"contenido", transport},
                                                      {"accountID", a.accountId},
                                                      {"userId", a.userId},
                                                      {"orvant", "1"},
                                                      {"version", "13"}}));
}

std::string recentList() { return server().get("/alv/game/online_levels.php?version=13"); }

void saveTestLevel(Files& files, const std::string& name) {
  LevelDraft draft;
  draft.width = 1200;
  draft.song = "life";
  draft.records.push_back(LevelRecord{300, 400, 1, 1, 0, "obj_piso_01_e"});
  ASSERT_EQ(saveLevelToLibrary(files, name, draft).result, SaveResult::Saved);
}

}  // namespace voltea::test
