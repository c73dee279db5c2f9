#pragma once
// The whole game without window or devices, for the headless command line, tests and tools:
// headless services that log into the world's event log, a clock-keeping sound and input
// fed frame by frame.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/headless/headless_services.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/script.h"
#include "shell/game_content.h"
#include "shell/globals.h"
#include "shell/player_input.h"

namespace voltea {

struct HeadlessOptions {
  // Options for a game in `dataDir` with everything else at its default.
  static HeadlessOptions in(std::string dataDir) {
    HeadlessOptions o;
    o.dataDir = std::move(dataDir);
    return o;
  }
  std::string dataDir;       // the data folder (created when missing)
  std::string server;        // level server address; empty: every request fails, as offline
  OsType os = OsType::Desktop;
  uint64_t seed = 0;
};

class HeadlessGame {
 public:
  // `content` must outlive the game; sharedContent() gives one built once per process.
  HeadlessGame(const GameContent& content, HeadlessOptions options);
  explicit HeadlessGame(HeadlessOptions options);
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  static const GameContent& sharedContent();

  World& world() { return world_; }
  Globals& globals() { return globals_; }
  EventLog& log() { return world_.log(); }
  Files& files() { return files_; }
  Sound& sound() { return loggingSound_; }
  std::deque<DialogAnswer>& answers() { return answers_; }
  const GameContent& content() const { return content_; }
  // Controller and menu focus between the input above and the frames.
  PlayerInput& playerInput() { return playerInput_; }

  // Starts in `room` with every global at its start-up value (false: no such room).
  bool startIn(const std::string& room);

  // The input the next frame sees; press/release/tap change it, step() consumes it.
  InputState& input() { return input_; }
  void press(double x, double y, MouseButton b = MouseButton::Left);
  void release(double x, double y, MouseButton b = MouseButton::Left);
  void click(double x, double y) { press(x, y); releaseNext_ = true; }
  void keyDown(Key k);
  void keyUp(Key k);
  void tap(Key k);  // down this frame, up the next
  void padTap(PadButton p);  // a controller button, down this frame, up the next
  void answer(DialogAnswer a) { answers_.push_back(std::move(a)); }

  // Runs `frames` frames. Returns false if the game asked to quit.
  bool step(int frames = 1);
  // Steps until `done()` holds or `limit` frames have run; true if it held.
  template <class Pred>
  bool stepUntil(Pred done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
  // Plays a parsed script whose frame numbers count from the next frame as 1, for `frames`
  // frames or until its quit. Returns the frames run.
  int64_t play(const std::vector<ScriptEvent>& script, int64_t frames);

  // Live instances of a kind (and its descendants) by name, in creation order.
  std::vector<Instance*> all(const std::string& kind);
  Instance* first(const std::string& kind);
  int count(const std::string& kind) { return static_cast<int>(all(kind).size()); }
  // Events of one type logged so far.
  std::vector<nlohmann::json> events(const std::string& type);

 private:
  std::unique_ptr<GameContent> ownContent_;
  const GameContent& content_;
  DiskFiles files_;
  HeadlessSound headlessSound_;
  Globals globals_;
  std::deque<DialogAnswer> answers_;
  World world_;
  LoggingSound loggingSound_;
  std::unique_ptr<Http> transport_;
  std::unique_ptr<LoggingHttp> http_;
  HeadlessDialogs dialogs_;
  HeadlessBrowser browser_;
  HeadlessWindow window_;
  RecordingAdverts adverts_;
  PlainTextInput textInput_;
  InputState input_;
  PlayerInput playerInput_;
  std::vector<Key> keysUpNext_;
  std::vector<PadButton> padsUpNext_;
  bool releaseNext_ = false;
};

}  // namespace voltea
