#include "replay_check.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <deque>
#include <memory>

#include "content/music/sound_catalogue.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_services.h"
#include "platform/headless/headless_sound.h"
#include "platform/services/text_input.h"
#include "replay/memory_files.h"
#include "replay/replay_file.h"
#include "replay/replay_input.h"
#include "replay/replay_run.h"
#include "run/progress.h"
#include "shell/game_content.h"
#include "shell/globals.h"
#include "shell/headless_game.h"
#include "storage/level_file.h"
#include "storage/level_line.h"
#include "storage/level_names.h"
#include "storage/scrambler.h"
#include "storage/transport.h"

namespace voltea::server {
namespace {

constexpr const char* kLevelName = "comprobado";
constexpr const char* kLevelRoom = "roo_level";
// Scroll at the slowest speed, in pixels per frame at 30 and 60 fps.
constexpr double kSlowest30 = 10, kSlowest60 = 5;
// Frames between looks at the CPU clock.
constexpr std::int64_t kClockEvery = 16;

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

ReplayCheck verdict(ReplayVerdict v, std::string why, std::int64_t frames = 0) {
  ReplayCheck c;
  c.verdict = v;
  c.why = std::move(why);
  c.frames = frames;
  return c;
}

// The game as the replay player builds it: headless services that log nothing, a data
// folder in memory, no network.
struct CheckedGame {
  explicit CheckedGame(const GameContent& content)
      : sound(music::soundLengths()),
        world(content.kinds, content.rooms, content.sprites, globals, Services{}),
        dialogs(world.log(), answers),
        browser(world.log()),
        window(world.log()),
        adverts(world.log()) {
    world.log().setEnabled(false);
    Services& s = world.services();
    s.sound = &sound;
    s.files = &files;
    s.http = &http;
    s.dialogs = &dialogs;
    s.browser = &browser;
    s.window = &window;
    s.adverts = &adverts;
    s.textInput = &textInput;
  }

  MemoryFiles files;
  HeadlessSound sound;
  Globals globals;
  std::deque<DialogAnswer> answers;
  World world;
  OfflineHttp http;
  HeadlessDialogs dialogs;
  HeadlessBrowser browser;
  HeadlessWindow window;
  RecordingAdverts adverts;
  PlainTextInput textInput;
};

}  // namespace

const char* verdictName(ReplayVerdict v) {
  switch (v) {
    case ReplayVerdict::Finished: return "finished";
    case ReplayVerdict::NotFinished: return "not-finished";
    case ReplayVerdict::OtherLevel: return "other-level";
    case ReplayVerdict::Unreadable: return "unreadable";
    case ReplayVerdict::TooCostly: return "too-costly";
  }
  return "?";
}

ReplayCheck ReplayChecker::check(std::string_view level, std::string_view replayBase64) {
  const double started = threadCpuSeconds();
  ReplayCheck result = [&]() -> ReplayCheck {
    if (replayBase64.size() > (limits_.maxBytes + 2) / 3 * 4) return verdict(ReplayVerdict::Unreadable, "too big");
    if (!isEncodedLine(replayBase64)) return verdict(ReplayVerdict::Unreadable, "not Base64");
    ReplayReadError error;
    auto replay = readReplay(decodeLine(replayBase64), &error);
    if (!replay) return verdict(ReplayVerdict::Unreadable, "line " + std::to_string(error.line) + ": " + error.message);

    ReplayLevel played = ReplayLevel::user(levelTextFromTransport(level));
    if (replay->levelHash != replayLevelHashOf(played) || replay->gameVersion != kReplayGameVersion)
      return verdict(ReplayVerdict::OtherLevel, "level hash or game version differs");
    // A practice run restarts from checkpoints: it proves no run from the start.
    if (replay->practice) return verdict(ReplayVerdict::NotFinished, "practice run");
    if (replay->fps != 30 && replay->fps != 60) return verdict(ReplayVerdict::Unreadable, "frame rate");
    if (replay->finishFrame <= 0) return verdict(ReplayVerdict::NotFinished, "the run did not finish");

    // The level's length at its slowest speed, plus a margin, bounds the frames of any run.
    const double width = readLevelForPlay(played.userLevel).width;
    const double slowest = replay->fps == 60 ? kSlowest60 : kSlowest30;
    const double cap = std::ceil(std::max(0.0, width) / slowest) + limits_.marginSeconds * replay->fps;
    if (!(cap < static_cast<double>(kReplayMaxFrame))) return verdict(ReplayVerdict::TooCostly, "level too long");
    if (static_cast<double>(replay->finishFrame) > cap)
      return verdict(ReplayVerdict::NotFinished, "more frames than the level allows");

    // Set up as the replay player does; the run must end in the level itself, since the
    // pause menu leads to other levels a run could finish instead.
    const GameContent& content = HeadlessGame::sharedContent();
    auto game = std::make_unique<CheckedGame>(content);
    World& w = game->world;
    Globals& g = game->globals;
    const int room = content.rooms.find(kLevelRoom);
    auto file = localLevelFile(kLevelName);
    if (room < 0 || !file || !writeScrambled(game->files, *file, played.userLevel))
      return verdict(ReplayVerdict::TooCostly, "the level cannot be set up");
    w.random().reseed(replay->seed);
    startWithProfile(w);
    g.fraps = replay->fps;
    g.player = replay->icon;
    g.save = 0;
    g.thelevel = kLevelName;
    w.setStartRoom(room);

    const KindInfo* completedKind = content.kinds.byName("O_LEVEL_COMPLETED");
    const KindInfo* explosionKind = content.kinds.byName("P_MUERTE");
    if (!completedKind || !explosionKind) return verdict(ReplayVerdict::TooCostly, "no finish kind");
    ReplayFeeder feeder(replay->events);
    InputState input;
    for (std::int64_t f = 1; f <= replay->finishFrame; ++f) {
      feeder.apply(f, input);
      w.step(input);
      if (w.roomName() != kLevelRoom) return verdict(ReplayVerdict::NotFinished, "left the level", f);
      if (w.count(completedKind->number) > 0) return verdict(ReplayVerdict::Finished, "", f);
      if (w.count(explosionKind->number) > 0) return verdict(ReplayVerdict::NotFinished, "the ball died", f);
      if (w.quitRequested()) return verdict(ReplayVerdict::NotFinished, "the game quit", f);
      if (f % kClockEvery == 0 && threadCpuSeconds() - started > limits_.cpuSeconds)
        return verdict(ReplayVerdict::TooCostly, "CPU time used up", f);
    }
    return verdict(ReplayVerdict::NotFinished, "the finish was not reached", replay->finishFrame);
  }();
  result.cpuSeconds = threadCpuSeconds() - started;
  return result;
}

}  // namespace voltea::server
