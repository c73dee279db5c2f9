#pragma once
// One headless game for the whole run, brought back to the same empty state before every
// input: a fresh in-memory data folder, no room, globals and sounds as at start-up.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "memory_files.h"
#include "platform/services/files.h"
#include "platform/services/http.h"
#include "shell/headless_game.h"

namespace voltea::fuzz {

// Answers each request at the next poll with the next queued body, as the level server
// would: downloads land in their file first. With nothing queued the request fails.
class AnsweringHttp final : public Http {
 public:
  explicit AnsweringHttp(Files& files) : files_(files) {}
  std::deque<std::string> bodies;
  std::vector<std::string> paths;

  int get(const std::string& path) override { return answer(path, ""); }
  int post(const std::string& path, const std::string&) override { return answer(path, ""); }
  int download(const std::string& path, const std::string& file) override { return answer(path, file); }
  std::vector<HttpAnswer> poll() override {
    std::vector<HttpAnswer> out;
    out.swap(ready_);
    return out;
  }
  int pending() const override { return static_cast<int>(ready_.size()); }

 private:
  int answer(const std::string& path, const std::string& file) {
    paths.push_back(path);
    HttpAnswer a;
    a.request = next_++;
    a.httpCode = 200;
    if (bodies.empty()) {
      a.status = -1;
      a.httpCode = 0;
    } else if (!file.empty()) {
      a.file = file;
      if (!files_.write(file, bodies.front())) a.status = -1;
    } else {
      a.body = bodies.front();
    }
    if (!bodies.empty()) bodies.pop_front();
    ready_.push_back(std::move(a));
    return ready_.back().request;
  }
  Files& files_;
  int next_ = 1;
  std::vector<HttpAnswer> ready_;
};

class FuzzGame {
 public:
  static FuzzGame& get() {
    static FuzzGame* game = new FuzzGame();  // never destroyed: the fuzzer exits from anywhere
    return *game;
  }

  // The game as at start-up, in no room, with an empty data folder and the given answers.
  HeadlessGame& fresh(std::vector<std::string> answers = {}) {
    files_ = std::make_unique<testing::MemoryFiles>();
    http_ = std::make_unique<AnsweringHttp>(*files_);
    for (std::string& a : answers) http_->bodies.push_back(std::move(a));
    Services& s = game_.world().services();
    s.files = files_.get();
    s.http = http_.get();
    game_.sound().stopAll();
    game_.answers().clear();
    game_.input() = InputState{};
    FUZZ_CHECK(game_.world().restore(empty_));
    game_.globals().reset();
    return game_;
  }
  Files& files() { return *files_; }
  AnsweringHttp& http() { return *http_; }

  // Enters `room` as the game's start-up would, and lets it start.
  void open(const std::string& room) {
    int index = game_.world().rooms().find(room);
    FUZZ_CHECK(index >= 0);
    game_.globals().reset();
    game_.world().gotoRoom(index);
    game_.step(2);
  }

 private:
  FuzzGame() : game_(HeadlessGame::sharedContent(), HeadlessOptions::in(unusedFolder())) {
    game_.world().log().setEnabled(false);  // it would grow with every input
    game_.world().setStartRoom(-1);
    game_.step(1);
    empty_ = game_.world().snapshot();
  }
  // The game's own data folder stays empty: the in-memory one stands in for it.
  static std::string unusedFolder() { return (std::filesystem::temp_directory_path() / "voltea-fuzz-unused").string(); }
  HeadlessGame game_;
  std::string empty_;
  std::unique_ptr<testing::MemoryFiles> files_;
  std::unique_ptr<AnsweringHttp> http_;
};

// Splits an input into parts at each "\n--\n" (the last part runs to the end).
inline std::vector<std::string> parts(const std::uint8_t* data, std::size_t size, std::size_t most) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> out;
  while (out.size() + 1 < most) {
    size_t cut = all.find("\n--\n");
    if (cut == std::string_view::npos) break;
    out.emplace_back(all.substr(0, cut));
    all.remove_prefix(cut + 4);
  }
  out.emplace_back(all);
  return out;
}

}  // namespace voltea::fuzz
