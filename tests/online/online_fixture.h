#pragma once
// A level server of its own (the real executable, a throwaway SQLite file, a free port) and
// headless games pointed at it, each in a fresh data folder.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/headless_game.h"

namespace voltea {
class obj_nivelJugable;
}

namespace voltea::test {

class ServerProcess {
 public:
  ServerProcess();
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  const std::string& url() const { return url_; }
  const std::string& database() const { return database_; }
  // Runs "voltea-server admin --db ... ARGS"; true when it succeeded.
  bool admin(const std::string& args, const std::string& input = "") const;
  // A blocking request straight to the server, for setting the stage: the body, or "" on failure.
  std::string post(const std::string& path, const std::string& form) const;
  std::string get(const std::string& path) const;

 private:
  std::filesystem::path dir_;
  std::string database_, url_;
  int pid_ = -1;
};

// One server for every test of the program: accounts are named per test.
ServerProcess& server();

class OnlineGame {
 public:
  // `online` false: the game runs without a server, every request failing.
  explicit OnlineGame(bool online = true, OsType os = OsType::Desktop);
  ~OnlineGame();

  HeadlessGame* operator->() { return game_.get(); }
  HeadlessGame& game() { return *game_; }
  Globals& globals() { return game_->globals(); }
  Files& files() { return game_->files(); }
  const std::filesystem::path& dir() const { return dir_; }
  std::string room() { return game_->world().roomName(); }

  // Enters a room and lets it start.
  void open(const std::string& room);
  // Presses and releases over the first instance of `kind`, then lets the answers come.
  // clickOn releases at the next frame; pressOn lets the press act alone for one frame.
  void clickOn(const std::string& kind, int settle = 3);
  void pressOn(const std::string& kind, int settle = 3);
  // Clicks into the field and types the text.
  void typeInto(const std::string& field, const std::string& text);
  std::vector<std::string> messages();
  std::string lastMessage();

  // A name no other test uses, for accounts on the shared server.
  static std::string uniqueName(const std::string& stem);
  // Registers and logs in through the forms; the game is then on the main menu, linked.
  void registerAndLogIn(const std::string& user, const std::string& password);

 private:
  std::filesystem::path dir_;
  std::unique_ptr<HeadlessGame> game_;
};

// The entry of the shown list that names `name`, or null.
obj_nivelJugable* entryNamed(OnlineGame& g, const std::string& name);

// An account made and logged in straight on the server: its session ids.
struct ServerAccount {
  std::string user, accountId, userId;
};
ServerAccount serverAccount(const std::string& stem);
// Uploads a level straight to the server; returns its answer.
std::string uploadDirect(const ServerAccount& a, const std::string& name, const std::string& transport);
// The recent list's records as the server sends them.
std::string recentList();

// Answers every request with the next queued body (or a failure), at the next poll.
class ScriptedHttp final : public Http {
 public:
  std::deque<std::string> bodies;  // "" queued: a failure
  std::vector<std::string> posted;  // forms sent
  int get(const std::string&) override { return queue(); }
  int post(const std::string&, const std::string& form) override {
    posted.push_back(form);
    return queue();
  }
  int download(const std::string&, const std::string&) override { return queue(); }
  std::vector<HttpAnswer> poll() override {
    std::vector<HttpAnswer> out;
    out.swap(ready_);
    return out;
  }
  int pending() const override { return static_cast<int>(ready_.size()); }

 private:
  int queue() {
    HttpAnswer a;
    a.request = next_++;
    if (bodies.empty() || bodies.front().empty()) a.status = -1;
    else a.body = bodies.front();
    if (!bodies.empty()) bodies.pop_front();
    ready_.push_back(a);
    return a.request;
  }
  int next_ = 1;
  std::vector<HttpAnswer> ready_;
};

// A small level with one floor block, saved into the library as the editor would.
void saveTestLevel(Files& files, const std::string& name);

// Every text drawn by the world in one frame.
std::vector<std::string> drawnTexts(World& world);
bool drawn(World& world, const std::string& text);

// Every file under a folder, by relative name, with its bytes.
std::map<std::string, std::string> folderBytes(const std::filesystem::path& dir);

// Holds every answer until the test lets it go.
class HeldHttp final : public Http {
 public:
  struct Request {
    int id;
    std::string method, path, form;
  };
  std::vector<Request> requests;
  int get(const std::string& path) override { return add("GET", path, ""); }
  int post(const std::string& path, const std::string& form) override { return add("POST", path, form); }
  int download(const std::string& path, const std::string&) override { return add("FILE", path, ""); }
  std::vector<HttpAnswer> poll() override {
    std::vector<HttpAnswer> out;
    out.swap(ready_);
    return out;
  }
  int pending() const override { return static_cast<int>(requests.size() + ready_.size()); }
  // The answer to the latest request, delivered at the next frame.
  void answer(const std::string& body, int status = 0) {
    HttpAnswer a;
    a.request = requests.back().id;
    a.status = status;
    a.body = body;
    ready_.push_back(a);
  }

 private:
  int add(const char* method, const std::string& path, const std::string& form) {
    requests.push_back({next_, method, path, form});
    return next_++;
  }
  int next_ = 1;
  std::vector<HttpAnswer> ready_;
};

// A server on a free local port that answers every request the same faulty way.
class FaultyServer {
 public:
  enum class Mode { Garbage, Empty, Huge, Silent };
  explicit FaultyServer(Mode mode);
  ~FaultyServer();
  FaultyServer(const FaultyServer&) = delete;
  FaultyServer& operator=(const FaultyServer&) = delete;
  const std::string& url() const { return url_; }

 private:
  void serve();
  Mode mode_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::string url_;
  std::thread thread_;
};

// A local address that refuses every connection, as a server that is down: its port is
// held bound, never listened on.
class DeadServer {
 public:
  DeadServer();
  ~DeadServer();
  const std::string& url() const { return url_; }

 private:
  int socket_ = -1;
  std::string url_;
};

}  // namespace voltea::test
