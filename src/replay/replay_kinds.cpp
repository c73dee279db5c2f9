#include "replay/replay_kinds.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <charconv>

#include "platform/engine/world.h"
#include "replay/best_replays.h"
#include "replay/ghost_setting.h"
#include "replay/replay_input.h"
#include "replay/replay_run.h"
#include "replay/replay_session.h"
#include "replay/watch.h"
#include "shell/globals.h"

namespace voltea {

namespace {

constexpr size_t kNumbersPerEvent = 5;
constexpr const char* kBallKind = "P_FLYNG";
constexpr const char* kExplosionKind = "P_MUERTE";

// Frames the ghost's run may play in one frame of the level beyond the one or two it shows:
// it catches up on a restored attempt bit by bit and never stalls a frame.
constexpr size_t kGhostCatchUpFrames = 4;

// Plays the ghost's run one frame on and keeps where its ball is; false once it has ended:
// at its finish, at the death a practice run would come back from, or at its frame cap.
bool extendGhost(World& w, GhostPath& path) {
  if (!path.run) return false;
  ReplayRunner& run = *path.run;
  const KindInfo* ball = w.kinds().byName(kBallKind);
  const KindInfo* explosion = w.kinds().byName(kExplosionKind);
  if (!ball || !run.step()) {
    path.run.reset();
    return false;
  }
  World& played = *run.world();
  GhostPose pose;
  if (Instance* b = played.first(ball->number)) pose = {b->x, b->y, b->xscale, b->yscale, b->angle, b->imageIndex, b->sprite};
  path.poses.push_back(pose);
  if (run.ended() || (explosion && played.count(explosion->number) > 0)) path.run.reset();
  return true;
}

// The best attempt's ghost, kept while the best stays: its run starts here and plays on a
// frame at a time as the ghost moves (a run of hostile length costs the level's start nothing).
GhostPath* ghostOf(World& w, const ReplayLevelId& level, const Replay& best) {
  GhostPath& path = ghostPath(w);
  std::string source = writeReplay(best);
  if (path.source == source) return &path;
  path.source = std::move(source);
  path.poses.clear();
  path.fps = best.fps;
  path.run.reset();
  ReplayLevel where = level.builtIn ? ReplayLevel::builtInLevel(level.builtIn) : ReplayLevel::user(level.userPlain);
  ReplayLimits limits;
  // No longer than the level can take, as the server checks a run; within the run's own.
  int64_t own = best.finishFrame > 0 ? best.finishFrame + best.fps
                                     : (best.events.empty() ? 0 : best.events.back().frame) + 60 * best.fps;
  limits.maxFrames = std::max<int64_t>(1, std::min(own, levelFrameCap(w.rooms(), where, best.fps)));
  path.run = std::make_shared<ReplayRunner>(w.kinds(), w.rooms(), w.sprites(), where, best, std::move(limits));
  extendGhost(w, path);
  return &path;
}

}  // namespace

void O_GRABADOR::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("frames", frames_);
  v.field("seed", seed_);
  v.field("events", events_);
}

void O_GRABADOR::onCreate() {
  World& w = world();
  uint64_t seed = takeNextLevelSeed(w).value_or(w.random().next());
  w.random().reseed(seed);
  seed_ = std::to_string(seed);
  Globals& g = globalsOf(w);
  if (watchingReplay(w) || g.low == 1 || g.profile.data.settings.ghost != 1) return;
  auto level = currentReplayLevel(w);
  Files* files = w.services().files;
  if (!level || !files) return;
  auto best = loadBestReplay(*files, *level, g.save > 0);
  // A downloaded level never played here races its author's winning run.
  if (!best && g.save <= 0 && level->builtIn == 0) best = loadAuthorRun(*files, g.thelevel, level->hash);
  if (!best) return;
  const GhostPath* path = ghostOf(w, *level, *best);
  if (path && !path->poses.empty()) w.create<O_FANTASMA>(x, y);
}

void O_GRABADOR::onBeginStep() {
  // Past the caps the attempt goes on unrecorded; its replay is what came before.
  if (frames_ >= static_cast<double>(kReplayMaxFrame)) return;
  frames_ += 1;
  if (events_.size() >= kReplayMaxEvents * kNumbersPerEvent) return;
  std::vector<ReplayEvent> now;
  const InputState& input = world().input();
  bool held = input.button(MouseButton::Left).held || input.button(MouseButton::Right).held;
  FedPointer pointer = held ? recordedPointer() : FedPointer{};
  ReplayRecorder::eventsOf(input, static_cast<int64_t>(frames_), pointer, now);
  for (const ReplayEvent& e : now) {
    int code = e.type == ReplayEvent::Type::Press || e.type == ReplayEvent::Type::Release ? static_cast<int>(e.button)
               : e.type == ReplayEvent::Type::Move                                       ? 0
                                                                                          : static_cast<int>(e.key);
    events_.insert(events_.end(), {static_cast<double>(e.frame), static_cast<double>(e.type), static_cast<double>(code), e.x, e.y});
  }
}

FedPointer O_GRABADOR::recordedPointer() const {
  // Only a held button asks, and its press is near the end: the walk back is short.
  for (size_t i = events_.size() / kNumbersPerEvent; i-- > 0;) {
    const double* e = &events_[i * kNumbersPerEvent];
    // A restored snapshot may hold anything: the type is compared as the number it is.
    const double type = e[1];
    if (type == static_cast<double>(ReplayEvent::Type::Press) || type == static_cast<double>(ReplayEvent::Type::Release) ||
        type == static_cast<double>(ReplayEvent::Type::Move))
      return {e[3], e[4]};
  }
  return {};
}

Replay O_GRABADOR::replay() const {
  Replay r;
  const Globals& g = globalsOf(world());
  r.fps = g.fraps == 60 ? 60 : 30;
  r.icon = g.player >= 1 && g.player <= 15 ? static_cast<int>(g.player) : 1;
  r.practice = g.save > 0;
  std::from_chars(seed_.data(), seed_.data() + seed_.size(), r.seed);
  // Read back as written; anything a restore brought in that is not an event is left out.
  for (size_t i = 0; i + kNumbersPerEvent <= events_.size() && r.events.size() < kReplayMaxEvents; i += kNumbersPerEvent) {
    ReplayEvent e;
    // Range-checked as doubles before they become integers (a restore may bring in anything).
    auto whole = [](double v, double lo, double hi) { return v >= lo && v <= hi && v == std::floor(v); };
    if (!whole(events_[i], 1, static_cast<double>(kReplayMaxFrame)) ||
        !whole(events_[i + 1], 0, static_cast<double>(ReplayEvent::Type::Move)) ||
        !whole(events_[i + 2], 0, static_cast<double>(Key::Count)))
      continue;
    e.frame = static_cast<int64_t>(events_[i]);
    int type = static_cast<int>(events_[i + 1]), code = static_cast<int>(events_[i + 2]);
    if (!r.events.empty() && e.frame < r.events.back().frame) continue;
    e.type = static_cast<ReplayEvent::Type>(type);
    if (e.type == ReplayEvent::Type::Move) {
      e.x = events_[i + 3];
      e.y = events_[i + 4];
    } else if (e.type == ReplayEvent::Type::Press || e.type == ReplayEvent::Type::Release) {
      if (code != 0 && code != 1) continue;
      e.button = static_cast<MouseButton>(code);
      e.x = events_[i + 3];
      e.y = events_[i + 4];
    } else {
      if (code <= 0 || code >= static_cast<int>(Key::Count)) continue;
      e.key = static_cast<Key>(code);
    }
    r.events.push_back(e);
  }
  // Written in the oldest format that holds it: a run without moves stays readable by older games.
  r.version = r.versionNeeded();
  return r;
}

void O_FANTASMA::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("frame", frame_);
}

void O_FANTASMA::onEndStep() {
  frame_ += 1;
  GhostPath& path = ghostPath(world());
  const auto& poses = path.poses;
  // The best run may have been flown at the other frame rate: its pose at the same moment.
  double live = std::max(1, world().frameRate());
  double at = std::ceil(frame_ * path.fps / live - 1e-9) - 1;
  if (!(at >= 0)) at = 0;  // a restored frame count may be anything
  size_t i = static_cast<size_t>(std::min(at, static_cast<double>(kReplayMaxFrame)));
  const size_t budget = static_cast<size_t>(std::ceil(path.fps / live)) + kGhostCatchUpFrames;
  for (size_t n = 0; n < budget && poses.size() <= i && extendGhost(world(), path); ++n) {
  }
  if (frame_ < 1 || i >= poses.size() || poses[i].sprite < 0) {
    visible = false;
    return;
  }
  const GhostPose& p = poses[i];
  visible = true;
  x = p.x;
  y = p.y;
  xscale = p.xscale;
  yscale = p.yscale;
  angle = p.angle;
  sprite = p.sprite;
  imageIndex = p.imageIndex;
}

void registerReplayKinds(KindRegistry& kinds) {
  kinds.add<O_GRABADOR>();
  kinds.add<O_FANTASMA>();
  registerWatchKinds(kinds);
  kinds.add<CASILLA_FANTASMA, CheckBox>();
}

}  // namespace voltea
