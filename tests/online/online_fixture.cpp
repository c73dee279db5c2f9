/*
 * Runs the real level server as a child process, drives headless games against it through their
 * on-screen forms, and offers loopback sockets that answer badly or not at all. The child writes
 * its chosen port to a log, the parent polls that log for the address, and online games and direct
 * requests then use it. One server process and its temporary folder are shared by the tests of a
 * program, so account names must not repeat. Game helpers act by setting input and then stepping
 * frames, so a room must be open before its objects are clicked.
 */
#include "online_fixture.h"

#include "online/level_entry.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "online/server_requests.h"
#include "platform/engine/world.h"
#include "platform/net/curl_http.h"
#include "storage/level_file.h"
#include "storage/library.h"

namespace voltea::test {

namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives "", which the startup loop relies on: the child may not have
// created its log when the parent first looks.
std::string slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string serverBinary() { return std::string(VOLTEA_BINARY_DIR) + "/voltea-server"; }

}  // namespace

ServerProcess::ServerProcess() {
  // The process id keeps test programs that run at the same time apart. Ids get reused, so a
  // folder left under the same name is emptied first.
  dir_ = fs::temp_directory_path() / ("voltea-online-server-" + std::to_string(::getpid()));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  database_ = "sqlite:" + (dir_ / "levels.db").string();
  fs::path log = dir_ / "server.log";
  pid_ = ::fork();
  if (pid_ == 0) {
    // A test that dies (an abort, a sanitizer report) takes its server with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The server's stderr goes to the log, the only channel through which the parent learns the
    // port or why the start failed.
    std::FILE* out = std::freopen(log.c_str(), "w", stderr);
    (void)out;
    std::string bin = serverBinary();
    ::execl(bin.c_str(), bin.c_str(), "--listen", "127.0.0.1:0", "--db", database_.c_str(), "--password-cost",
            "minimal", "--no-access-log", static_cast<char*>(nullptr));
    // Reached only when execl fails. _Exit skips the exit handlers and stream flushing that this
    // forked copy inherited from the test program.
    std::_Exit(127);
  }
  std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
  // At most 200 looks with 25 ms sleeps, about 5 seconds, ending as soon as the address is found.
  for (int i = 0; i < 200 && url_.empty(); ++i) {
    std::smatch m;
    std::string text = slurp(log);
    if (std::regex_search(text, m, listening)) url_ = "http://127.0.0.1:" + m[1].str();
    else std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // A constructor can't use ASSERT, so the failure is recorded and the object lives on with an
  // empty url_.
  if (url_.empty()) ADD_FAILURE() << "the level server did not start: " << slurp(log);
}

ServerProcess::~ServerProcess() {
  // A failed fork leaves pid_ at -1, and kill(-1) would signal every process this user may signal.
  // Waiting for the exit also keeps the folder in place until the server has stopped using its
  // database.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  fs::remove_all(dir_);
}

bool ServerProcess::admin(const std::string& args, const std::string& input) const {
  fs::path in = dir_ / "admin-input";
  // The temporary stream closes at the end of this statement, so the input is on disk before the
  // shell redirects it to the command.
  std::ofstream(in, std::ios::binary) << input;
  std::string command =
      serverBinary() + " admin --db " + database_ + " " + args + " <" + in.string() + " >/dev/null 2>&1";
  // The arguments pass through the shell unquoted, so a caller must quote values with spaces. Only
  // exit status 0 counts as success.
  return std::system(command.c_str()) == 0;
}

namespace {
// A null `form` means GET, otherwise POST. A failed request, an answer that doesn't come within
// 100 polls and a truly empty body all return "", so callers can't tell them apart.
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
  // Started by the first call and stopped at program exit, so a run of offline tests alone
  // launches no server.
  static ServerProcess process;
  return process;
}

OnlineGame::OnlineGame(bool online, OsType os) {
  // Needs a running test, since the folder is named after it. A second OnlineGame in the same test
  // gets the same folder and empties it.
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = fs::temp_directory_path() / ("voltea-online-" + std::to_string(::getpid()) + "-" +
                                      info->test_suite_name() + "-" + info->name());
  fs::remove_all(dir_);
  HeadlessOptions o = HeadlessOptions::in(dir_.string());
  // server() is called only here, so an offline game doesn't start the process.
  if (online) o.server = server().url();
  o.os = os;
  game_ = std::make_unique<HeadlessGame>(HeadlessGame::sharedContent(), o);
}

OnlineGame::~OnlineGame() {
  // Members are destroyed after this body, so without the reset the game would still be alive
  // while its folder is deleted.
  game_.reset();
  fs::remove_all(dir_);
}

void OnlineGame::open(const std::string& room) {
  // Frame 0 means the game hasn't started, so the room becomes its starting room. Later calls
  // switch rooms in the running world, and the two steps let the room run before the caller acts.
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
  // The position is copied because the press frame may move or destroy the instance, and the
  // release must land on the same spot.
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
  // The click comes first and gets two frames, so the field is selected when the text arrives. The
  // whole text is then delivered in a single frame.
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
  // With no message yet this gives "", so a comparison fails cleanly where back() on an empty
  // vector would be undefined.
  return all.empty() ? "" : all.back();
}

std::string OnlineGame::uniqueName(const std::string& stem) {
  static int serial = 0;
  // For process 51234 the stem "ana" gives "ana1234x1", then "ana1234x2". The remainder keeps
  // names short, as they have a length limit, and the counter separates calls within one program.
  return stem + std::to_string(::getpid() % 10000) + "x" + std::to_string(++serial);
}

// Needs an online game and an unused name. Each form's message is checked before going on, so a
// refused registration isn't mistaken for a login problem.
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

// The first match in the world's order wins, and the world keeps ownership of the returned entry.
obj_nivelJugable* entryNamed(OnlineGame& g, const std::string& name) {
  obj_nivelJugable* found = nullptr;
  g->world().forEach<obj_nivelJugable>([&](obj_nivelJugable& e) {
    if (e.nivel == name && !found) found = &e;
  });
  return found;
}

ServerAccount serverAccount(const std::string& stem) {
  ServerAccount a;
  a.user = OnlineGame::uniqueName(stem);
  std::string registered = server().post(
      "/alv/accounts/registerQVAccount.php",
      formOf({{"userName", a.user}, {"password", "pw"}, {"email", a.user + "@voltea.example"}, {"orvant", "1"}}));
  // ASSERT needs a void function, so checks here are EXPECT, and a malformed login answer returns
  // early with both ids empty.
  EXPECT_EQ(registered, "1");
  std::string answer =
      server().post("/alv/accounts/loginQVAccount.php", formOf({{"userName", a.user}, {"password", "pw"}}));
  // The answer is split at its first comma: "7,9" gives accountId "7" and userId "9".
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

// Asks for the same version value, 13, that uploadDirect sends.
std::string recentList() { return server().get("/alv/game/online_levels.php?version=13"); }

void saveTestLevel(Files& files, const std::string& name) {
  LevelDraft draft;
  draft.width = 1200;
  draft.song = "life";
  draft.records.push_back(LevelRecord{300, 400, 1, 1, 0, "obj_piso_01_e"});
  ASSERT_EQ(saveLevelToLibrary(files, name, draft).result, SaveResult::Saved);
}

namespace {

// Serves as both target and renderer: the world asks the target for its renderer and gets this
// same object, so text calls land in `texts` while other drawing is dropped.
class TextCollector final : public DrawTarget, public Renderer {
 public:
  std::vector<std::string> texts;
  void beginFrame(Color) override {}
  void beginView(const ViewState&) override {}
  void drawBackground(const BackgroundLayer&, int, int) override {}
  Renderer& renderer() override { return *this; }
  void endFrame() override {}
  void drawSprite(int, double, double, double, double, double, double, Color, double) override {}
  // Copied into a string, since a view needn't outlive the call.
  void drawText(double, double, std::string_view text, const TextStyle&) override { texts.emplace_back(text); }
  void drawRect(double, double, double, double, Color, double, bool) override {}
  void drawRoundRect(double, double, double, double, double, Color, double, bool) override {}
  void drawLine(double, double, double, double, double, Color, double) override {}
  void drawEllipse(double, double, double, double, Color, double, bool) override {}
};

// A socket bound to a free port of 127.0.0.1; its port through `port`.
int boundSocket(int& port) {
  // Close-on-exec keeps the socket out of the server and shell commands that the tests launch.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t length = sizeof addr;
  // getsockname reads back the port the system chose for port 0. On failure `port` keeps the
  // caller's value and the descriptor may be -1.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    ADD_FAILURE() << "no local socket";
    return fd;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

void sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // send may accept only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into an error return where SIGPIPE would end the test program.
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Reads one request whole (its headers and a Content-Length body).
void readRequest(int fd) {
  std::string in;
  char chunk[4096];
  size_t end = std::string::npos, need = 0;
  for (;;) {
    // The header end is searched for until found, and the body length is worked out once. Without
    // Content-Length, as in a GET, no body is awaited.
    if (end == std::string::npos && (end = in.find("\r\n\r\n")) != std::string::npos) {
      std::smatch m;
      std::string head = in.substr(0, end);
      static const std::regex length(R"(Content-Length:\s*(\d+))", std::regex::icase);
      need = std::regex_search(head, m, length) ? std::stoul(m[1].str()) : 0;
    }
    // The 4 is the blank line's "\r\n\r\n": headers ending at offset 120 with a 30-byte body are
    // complete at 154 bytes.
    if (end != std::string::npos && in.size() >= end + 4 + need) return;
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return;
    in.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace

std::vector<std::string> drawnTexts(World& world) {
  TextCollector collector;
  world.draw(collector);
  return collector.texts;
}

bool drawn(World& world, const std::string& text) {
  auto texts = drawnTexts(world);
  // Matches a whole drawn string, not a part of one.
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::map<std::string, std::string> folderBytes(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Relative names let snapshots of two different folders be compared directly.
    out[fs::relative(entry.path(), dir).string()] = bytes.str();
  }
  return out;
}

FaultyServer::FaultyServer(Mode mode) : mode_(mode) {
  int port = 0;
  listener_ = boundSocket(port);
  if (::listen(listener_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) ADD_FAILURE() << "no faulty server";
  url_ = "http://127.0.0.1:" + std::to_string(port);
  // Started last, because serve() reads the listener and the wake pipe as soon as it runs.
  thread_ = std::thread([this] { serve(); });
}

FaultyServer::~FaultyServer() {
  // One byte in the pipe wakes the blocked poll. The join must come before the closes, since the
  // thread uses these descriptors until it ends.
  char stop = 1;
  (void)!::write(wake_[1], &stop, 1);
  thread_.join();
  ::close(wake_[0]);
  ::close(wake_[1]);
  ::close(listener_);
}

void FaultyServer::serve() {
  std::vector<int> held;  // connections left unanswered
  for (;;) {
    // poll waits without limit on both descriptors, and the pipe is checked first so that stopping
    // wins over waiting connections.
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) break;
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Closing a socket with unread input can reset the connection, and the client might then lose
    // the answer.
    readRequest(fd);
    switch (mode_) {
      case Mode::Garbage: {
        // The declared length matches the body, so the HTTP exchange itself succeeds and only the
        // content is nonsense.
        std::string body = "<html>\x01\xff{]] not an answer";
        sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body);
        break;
      }
      case Mode::Empty: sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"); break;
      case Mode::Huge: {
        constexpr size_t kHuge = 10u << 20;
        sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kHuge) +
                        "\r\nConnection: close\r\n\r\n");
        // The client gives up part way: the rest fails to send.
        std::string block(64 * 1024, '1');
        // 10 MiB in 64 KiB blocks is exactly 160 sends, matching the declared length. The break
        // leaves only this loop, so the socket is still closed below.
        for (size_t sent = 0; sent < kHuge; sent += block.size())
          if (::send(fd, block.data(), block.size(), MSG_NOSIGNAL) <= 0) break;
        break;
      }
      // `continue` goes on with the outer loop and skips the close, so the client sees an open
      // connection with no bytes until the server stops.
      case Mode::Silent: held.push_back(fd); continue;
    }
    ::close(fd);
  }
  for (int fd : held) ::close(fd);
}

DeadServer::DeadServer() {
  int port = 0;
  // Keeping the port bound stops another program from taking it and answering in the dead server's
  // place.
  socket_ = boundSocket(port);
  url_ = "http://127.0.0.1:" + std::to_string(port);
}

DeadServer::~DeadServer() { ::close(socket_); }

}  // namespace voltea::test
