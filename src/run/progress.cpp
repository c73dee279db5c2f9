#include "run/progress.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/world.h"
#include "replay/best_replays.h"
#include "replay/replay_session.h"
#include "play/pieces.h"
#include "play/speed_tables.h"
#include "run/hud.h"
#include "run/practice.h"
#include "run/sound_levels.h"
#include "shell/globals.h"
#include "storage/level_names.h"
#include "storage/library.h"
#include "storage/scrambler.h"

namespace voltea {

namespace {

constexpr const char* kUserLevelRoom = "roo_level";
constexpr double kBestEpsilon = 1e-9;

bool wholeIn(double value, double low, double high) {
  return value >= low && value <= high && std::floor(value) == value;
}

// The globals the profile keeps, from the record into the profile. A value the game could
// never hold (set by hand on the command line) leaves the profile's as it was.
void capture(const Globals& g, PlayerProfile& p) {
  for (int k = 1; k <= kProfileLevels; ++k) {
    size_t i = static_cast<size_t>(k);
    p.nlvl[i] = i < g.nlvl.size() && same(g.nlvl[i], 1) ? 1 : 0;
  }
  if (wholeIn(g.player, 1, 15)) p.player = g.player;
  if (same(g.fraps, 30) || same(g.fraps, 60)) p.settings.fraps = same(g.fraps, 60) ? 60 : 30;
  if (same(g.low, 0) || same(g.low, 1)) p.settings.low = same(g.low, 1) ? 1 : 0;
  if (same(g.full, 0) || same(g.full, 1)) p.settings.full = same(g.full, 1) ? 1 : 0;
  if (g.musicVolume >= 0 && g.musicVolume <= 1) p.settings.musicVolume = g.musicVolume;
  if (g.effectsVolume >= 0 && g.effectsVolume <= 1) p.settings.effectsVolume = g.effectsVolume;
  if (same(g.mute, 0) || same(g.mute, 1)) p.settings.muted = same(g.mute, 1) ? 1 : 0;
}

void apply(const PlayerProfile& p, Globals& g) {
  for (int k = 1; k <= kProfileLevels; ++k) g.nlvl[static_cast<size_t>(k)] = p.nlvl[static_cast<size_t>(k)];
  g.player = p.player;
  g.fraps = p.settings.fraps;
  g.low = p.settings.low;
  g.full = p.settings.full;
  g.musicVolume = p.settings.musicVolume;
  g.effectsVolume = p.settings.effectsVolume;
  g.mute = p.settings.muted;
}

std::optional<UserLevelKey> userLevelKey(const Files& files, const std::string& levelFile) {
  std::optional<std::string> plain = readScrambled(files, levelFile);
  if (!plain) return std::nullopt;
  return UserLevelKey{levelFile, levelContentHash(*plain)};
}

int builtInLevelOf(const Globals& g) {
  return wholeIn(g.nivelentra, 1, kProfileLevels) ? static_cast<int>(g.nivelentra) : 0;
}

// How many frames at 30 frames per second one step of the current mode is.
double stepAt30(World& world) { return same(globalsOf(world).fraps, 60) ? 0.5 : 1; }

// Text over the level, kept in the middle of what the view shows.
void centreOnView(Instance& inst, double heightFraction) {
  const ViewState& view = inst.world().views()[0];
  inst.x = view.x + view.w / 2;
  inst.y = view.y + view.h * heightFraction;
}

TextStyle bannerStyle(int size, double alpha, Color fill) {
  TextStyle style;
  style.size = size;
  style.align = TextAlign::Center;
  style.outlineWidth = 3;
  style.outline = Color{10, 10, 30};
  style.fill = fill;
  style.alpha = alpha;
  return style;
}

}  // namespace

void startWithProfile(World& world) {
  Globals& g = globalsOf(world);
  g.reset();
  ProfileState& state = g.profile;
  state = ProfileState{};
  capture(g, state.data);
  // Start-up values are what a missing profile stands for: nothing is written until one changes.
  state.written = encodeProfile(state.data);
  Files* files = world.services().files;
  if (!files) return;
  std::optional<std::string> bytes = files->read(kProfileFile);
  if (!bytes) return;
  ProfileRead read = parseProfile(*bytes);
  if (read.status == ProfileStatus::Ok) {
    state.data = std::move(read.profile);
    state.written = std::move(*bytes);
    apply(state.data, g);
    applySoundLevels(world);
    if (same(g.full, 1))
      if (WindowMode* window = world.services().window) window->setFullscreen(true);
    return;
  }
  // Kept aside, never deleted: the player or a later version may still want it.
  files->rename(kProfileFile, asideName(*files, read.status));
  if (Dialogs* dialogs = world.services().dialogs)
    dialogs->message(read.status == ProfileStatus::Newer ? kProfileNewerMessage : kProfileDamagedMessage);
}

void tidyDataFolder(World& world) {
  Files* files = world.services().files;
  if (!files) return;
  if (auto* disk = dynamic_cast<DiskFiles*>(files)) disk->removeStaleTemporaries();
  repairLibrary(*files);
}

void saveProfile(World& world) {
  Globals& g = globalsOf(world);
  ProfileState& state = g.profile;
  // A watched replay flies its own icon at its own frame rate until it ends: those are not
  // the player's choices (the completion screen, or a full-screen toggle, saves meanwhile).
  double player = state.data.player;
  double fraps = state.data.settings.fraps;
  capture(g, state.data);
  if (watchingReplay(world)) {
    state.data.player = player;
    state.data.settings.fraps = fraps;
  }
  Files* files = world.services().files;
  if (!files) return;
  std::string bytes = encodeProfile(state.data);
  if (bytes == state.written) return;
  if (!files->replaceInBackground(kProfileFile, bytes)) return;
  state.written = std::move(bytes);
  if (world.room() >= 0 && world.count<O_AVISO_PERFIL>() == 0) world.create<O_AVISO_PERFIL>(-256, -256);
}

void O_AVISO_PERFIL::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("frames", frames_);
  v.field("unheard", unheard_);
}

void O_AVISO_PERFIL::onStep() {
  World& w = world();
  if (!unheard_.empty()) {
    // Only the checkpoints' button listens for other files.
    O_SAVE_MAS* checkpoints = w.first<O_SAVE_MAS>();
    if (!checkpoints) return;
    std::string files = std::exchange(unheard_, {});
    for (size_t start = 0; start < files.size();) {
      size_t end = files.find('\n', start);
      checkpoints->onWriteFailed(files.substr(start, end - start));
      start = end + 1;
    }
  }
  // A background write is done within a few frames; this waits far longer.
  if (++frames_ > 10 * std::max(30.0, globalsOf(w).fraps)) destroy();
}

void O_AVISO_PERFIL::onWriteFailed(const std::string& file) {
  if (file != kProfileFile) {
    if (checkpointNumberOf(file) && world().count<O_SAVE_MAS>() == 0) unheard_ += file + "\n";
    return;
  }
  ProfileState& state = globalsOf(world()).profile;
  // What is on disk is not what was handed over: the next save writes again.
  state.written.clear();
  if (state.toldNotSaved) return;
  state.toldNotSaved = true;
  if (Dialogs* dialogs = world().services().dialogs) dialogs->message(kProfileNotSavedMessage);
}

LevelProgress* currentLevelRecord(World& world) {
  ProfileState& state = globalsOf(world).profile;
  if (state.currentBuiltIn > 0) return &state.data.builtIn[state.currentBuiltIn];
  if (!state.currentUser) return nullptr;
  auto& user = state.data.user;
  auto found = user.find(*state.currentUser);
  if (found != user.end()) return &found->second;
  // A new content under a known file: the file's older records describe a level that is gone.
  for (auto it = user.begin(); it != user.end();)
    it = it->first.file == state.currentUser->file ? user.erase(it) : std::next(it);
  return &user[*state.currentUser];
}

void beginAttempt(World& world, bool showNumber) {
  Globals& g = globalsOf(world);
  ProfileState& state = g.profile;
  state.currentBuiltIn = builtInLevelOf(g);
  state.currentUser.reset();
  if (state.currentBuiltIn == 0 && world.roomName() == kUserLevelRoom) {
    Files* files = world.services().files;
    std::optional<std::string> file = levelFileOf(g.thelevel);
    if (files && file) state.currentUser = userLevelKey(*files, *file);
  }
  LevelProgress* record = currentLevelRecord(world);
  // A replay being watched is no attempt of the player's.
  if (!record || watchingReplay(world)) return;
  // The file keeps counts up to 2^53, where a number still reads back exactly.
  if (record->attempts < (int64_t{1} << 53)) record->attempts += 1;
  if (showNumber) {
    world.destroyAll(O_INTENTO::kKindNumber);
    if (auto* text = world.create<O_INTENTO>(0, 0)) text->numero = static_cast<double>(record->attempts);
  }
}

double runProgress(World& world, double ballX) {
  const ProfileState& state = globalsOf(world).profile;
  if (state.currentBuiltIn > 0) {
    if (Instance* fill = world.first<O_BARRITA_10>()) return std::clamp(fill->xscale, 0.0, 1.0);
    return world.first<object160>() ? 1.0 : 0.0;
  }
  Instance* end = world.first<O_end>();
  if (!end) return 0;
  double way = end->xstart - ballX;
  if (!(way > 0)) return 1;
  return std::clamp((end->xstart - end->x) / way, 0.0, 1.0);
}

bool recordAttemptEnd(World& world, double progress, bool completed) {
  Globals& g = globalsOf(world);
  LevelProgress* record = currentLevelRecord(world);
  if (!record || watchingReplay(world)) return false;
  bool practice = g.save > 0;
  progress = std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0);
  double& best = practice ? record->bestPractice : record->bestNormal;
  bool beaten = progress > best + kBestEpsilon;
  if (beaten) {
    best = progress;
    saveBestReplay(world, completed);
  } else if (progress > 0 && progress >= best - kBestEpsilon && bestReplayLost(world, practice)) {
    // A best reached before replays were kept, or whose file was lost or damaged: an attempt
    // that matches it gives the level its replay back.
    saveBestReplay(world, completed);
  }
  if (completed) {
    record->completed = true;
    // The finish piece sets the flag just after the completion screen opens; the profile
    // written now must already hold it.
    int level = static_cast<int>(g.levelxd);
    if (!practice && g.profile.currentBuiltIn > 0 && wholeIn(g.levelxd, 1, kProfileLevels))
      g.nlvl[static_cast<size_t>(level)] = 1;
  }
  saveProfile(world);
  return beaten;
}

LevelProgress builtInLevelProgress(World& world, int level) {
  const auto& builtIn = globalsOf(world).profile.data.builtIn;
  auto found = builtIn.find(level);
  return found == builtIn.end() ? LevelProgress{} : found->second;
}

std::optional<LevelProgress> userLevelProgress(World& world, const std::string& levelFile) {
  Files* files = world.services().files;
  if (!files) return std::nullopt;
  std::optional<UserLevelKey> key = userLevelKey(*files, levelFile);
  if (!key) return std::nullopt;
  const auto& user = globalsOf(world).profile.data.user;
  auto found = user.find(*key);
  if (found == user.end()) return std::nullopt;
  return found->second;
}

std::string progressSummary(const LevelProgress& record) {
  if (record.attempts == 0 && record.bestNormal == 0 && record.bestPractice == 0) return "";
  auto percent = [](double fraction) { return std::to_string(static_cast<int>(std::floor(fraction * 100 + 1e-6))) + "%"; };
  return "Normal " + percent(record.bestNormal) + "  Práctica " + percent(record.bestPractice) +
         "  Intentos " + std::to_string(record.attempts);
}

// ---- Attempt text -----------------------------------------------------------------------------

namespace {
constexpr double kAttemptShown = 45, kAttemptFade = 30;  // frames at 30 frames per second
}

void O_INTENTO::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("numero", numero);
  v.field("timer", timer);
}

void O_INTENTO::onCreate() {
  depth = kHudDepth - 10;
  centreOnView(*this, 0.36);
}

void O_INTENTO::onStep() {
  // Brought back by a checkpoint restore, it shows the attempt that is running now.
  if (LevelProgress* record = currentLevelRecord(world())) numero = static_cast<double>(record->attempts);
  centreOnView(*this, 0.36);
  timer += stepAt30(world());
  if (timer >= kAttemptShown + kAttemptFade) destroy();
}

void O_INTENTO::onDraw(Renderer& r) {
  double alpha = timer <= kAttemptShown ? 1 : std::max(0.0, 1 - (timer - kAttemptShown) / kAttemptFade);
  r.drawText(x, y, "Intento " + std::to_string(static_cast<int64_t>(numero)), bannerStyle(40, alpha, Color{255, 255, 255}));
}

// ---- New best ---------------------------------------------------------------------------------

void O_RECORD_NUEVO::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("porcentaje", porcentaje);
  v.field("timer", timer);
}

void O_RECORD_NUEVO::onCreate() {
  depth = kCompletionDepth - 10;
  centreOnView(*this, 0.2);
}

void O_RECORD_NUEVO::onStep() {
  centreOnView(*this, 0.2);
  timer += stepAt30(world());
}

void O_RECORD_NUEVO::onDraw(Renderer& r) {
  double alpha = std::min(1.0, timer / 6);
  std::string text = "¡Nuevo récord! " + std::to_string(static_cast<int>(porcentaje)) + "%";
  r.drawText(x, y, text, bannerStyle(36, alpha, Color::rgb(0xFFE45C)));
}

void registerProgressKinds(KindRegistry& kinds) {
  kinds.add<O_INTENTO>();
  kinds.add<O_RECORD_NUEVO>();
  kinds.add<O_AVISO_PERFIL>();
}

}  // namespace voltea
