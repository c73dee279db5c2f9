/*
 * Assembles a complete game on headless services and drives it frame by frame. Input calls change
 * input_, which step() or play() passes through playerInput_ to the world; dialogs take their
 * replies from the shared answers_ queue. The services write to the world's event log, which
 * events() filters by type. Content is only read, so several games can share one set.
 */
#include "shell/headless_game.h"

#include "content/music/sound_catalogue.h"
#include "platform/net/curl_http.h"
#include "replay/replay_session.h"
#include "run/progress.h"

namespace voltea {

namespace {
std::unique_ptr<GameContent> buildContent() {
  auto content = std::make_unique<GameContent>();
  buildGameContent(*content);
  return content;
}
}  // namespace

const GameContent& HeadlessGame::sharedContent() {
  // The static local is built on first use and then serves every game made without explicit
  // content.
  static const std::unique_ptr<GameContent> content = buildContent();
  return *content;
}

HeadlessGame::HeadlessGame(HeadlessOptions options) : HeadlessGame(sharedContent(), std::move(options)) {}

// The world starts with empty Services because the logging wrappers need its log and so can only
// be made after it; the body then fills the table in.
HeadlessGame::HeadlessGame(const GameContent& content, HeadlessOptions options)
    : content_(content),
      files_(options.dataDir),
      headlessSound_(music::soundLengths()),
      world_(content.kinds, content.rooms, content.sprites, globals_, Services{}),
      loggingSound_(headlessSound_, world_.log()),
      dialogs_(world_.log(), answers_),
      browser_(world_.log()),
      window_(world_.log()),
      adverts_(world_.log()) {
  world_.log().setEnabled(true);
  if (options.server.empty()) transport_ = std::make_unique<OfflineHttp>();
  else transport_ = std::make_unique<CurlHttp>(options.server, files_, /*waitForAnswers=*/true);
  // Wraps *transport_, so the transport has to be created first.
  http_ = std::make_unique<LoggingHttp>(*transport_, world_.log());
  Services& s = world_.services();
  s.sound = &loggingSound_;
  s.files = &files_;
  s.http = http_.get();
  s.dialogs = &dialogs_;
  s.browser = &browser_;
  s.window = &window_;
  s.adverts = &adverts_;
  s.textInput = &textInput_;
  s.os = options.os;
  world_.random().reseed(options.seed);
  world_.setStartRoom(content.startRoom);
}

// The world's replay state (a ghost's game among it) goes with it, not to a later world.
HeadlessGame::~HeadlessGame() { forgetReplaySession(world_); }

// The room is looked up before anything changes, so an unknown name leaves the world as it was.
// The start room is set after startWithProfile().
bool HeadlessGame::startIn(const std::string& room) {
  int index = content_.rooms.find(room);
  if (index < 0) return false;
  startWithProfile(world_);
  world_.setStartRoom(index);
  return true;
}

void HeadlessGame::press(double x, double y, MouseButton b) {
  input_.pointerX = x;
  input_.pointerY = y;
  input_.press(b);
}

void HeadlessGame::release(double x, double y, MouseButton b) {
  input_.pointerX = x;
  input_.pointerY = y;
  input_.release(b);
}

void HeadlessGame::keyDown(Key k) { input_.press(k); }
void HeadlessGame::keyUp(Key k) { input_.release(k); }

// The key goes down now and is queued for step() to release after one frame.
void HeadlessGame::tap(Key k) {
  input_.press(k);
  keysUpNext_.push_back(k);
}

void HeadlessGame::padTap(PadButton p) {
  input_.press(p);
  padsUpNext_.push_back(p);
}

bool HeadlessGame::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    world_.step(playerInput_.prepare(world_, input_));
    // Queued releases come after beginFrame() so that they belong to the next frame's input. With
    // tap() and then step(2), the first frame sees the key down and the second sees it up.
    input_.beginFrame();
    for (Key k : keysUpNext_) input_.release(k);
    keysUpNext_.clear();
    for (PadButton p : padsUpNext_) input_.release(p);
    padsUpNext_.clear();
    if (releaseNext_) {
      input_.release(MouseButton::Left);
      releaseNext_ = false;
    }
    if (world_.quitRequested()) return false;
  }
  return true;
}

// The frame in which the script ends still runs and is counted: a quit at frame 3 of 10 returns 3.
int64_t HeadlessGame::play(const std::vector<ScriptEvent>& script, int64_t frames) {
  ScriptPlayer player(script);
  int64_t run = 0;
  for (int64_t f = 1; f <= frames; ++f) {
    bool goOn = player.apply(f, input_, answers_);
    world_.step(playerInput_.prepare(world_, input_));
    ++run;
    if (!goOn || world_.quitRequested()) break;
  }
  // Closes the last frame's input, as step() does after its frames, before any later step().
  input_.beginFrame();
  return run;
}

// An unknown kind name gives an empty list, the same as a kind with no live instances.
std::vector<Instance*> HeadlessGame::all(const std::string& kind) {
  std::vector<Instance*> found;
  const KindInfo* info = content_.kinds.byName(kind);
  if (!info) return found;
  world_.forEach(info->number, [&](Instance& inst) { found.push_back(&inst); });
  return found;
}

Instance* HeadlessGame::first(const std::string& kind) {
  auto found = all(kind);
  return found.empty() ? nullptr : found.front();
}

// Returns copies, so the result does not change as the log grows; an entry without a type reads as
// "".
std::vector<nlohmann::json> HeadlessGame::events(const std::string& type) {
  std::vector<nlohmann::json> out;
  for (const auto& e : world_.log().events())
    if (e.value("type", "") == type) out.push_back(e);
  return out;
}

}  // namespace voltea
