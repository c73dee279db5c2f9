#include "run/practice.h"

#include <algorithm>
#include <vector>

#include "content/music/sound_catalogue.h"
#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "play/balls.h"
#include "play/kind_sprite.h"
#include "play/speed_tables.h"
#include "run/pause.h"
#include "run/progress.h"
#include "run/run_services.h"
#include "shell/globals.h"

namespace voltea {

namespace {
void showPair(World& world, const char* const (&pair)[2]) {
  if (Dialogs* dialogs = world.services().dialogs) {
    dialogs->message(pair[0]);
    dialogs->message(pair[1]);
  }
}
}  // namespace

std::string checkpointFile(int n) { return "save" + std::to_string(n); }

std::optional<int> checkpointNumberOf(const std::string& file) {
  if (file.size() < 5 || file.size() > 6 || file.compare(0, 4, "save") != 0) return std::nullopt;
  int n = 0;
  for (size_t i = 4; i < file.size(); ++i) {
    if (file[i] < '0' || file[i] > '9') return std::nullopt;
    n = n * 10 + (file[i] - '0');
  }
  if (n < 1 || n > kMaxCheckpoints || file != checkpointFile(n)) return std::nullopt;
  return n;
}

bool writeCheckpoint(World& world, int n) { return world.writeSnapshot(checkpointFile(n)); }

void returnToCheckpoint(World& world) {
  Globals& g = globalsOf(world);
  int n = truncatedTo<int>(g.save).value_or(0);
  // The newest checkpoint that reads back; each snapshot brings its own `save` along.
  if (n >= 1 && n <= kMaxCheckpoints && n == g.save)
    for (int k = n; k >= 1; --k)
      if (world.restoreSnapshot(checkpointFile(k))) return;
  // The level start takes snapshot 1 again in practice mode.
  g.save = 1;
  world.restartRoom();
}

void checkpointLost(World& world, int n) {
  Globals& g = globalsOf(world);
  world.forEach<O_DIAMANTE>([&](O_DIAMANTE& d) {
    if (d.checkpoint == n) d.destroy();
  });
  if (g.save == n && n >= 2) g.save = n - 1;
  if (Dialogs* dialogs = world.services().dialogs) dialogs->message(kCheckpointNotSaved);
}

void placeCheckpoint(World& world, bool byClick) {
  Globals& g = globalsOf(world);
  int n = truncatedTo<int>(g.save).value_or(0);
  if (n >= 1 && n < kMaxCheckpoints) {
    // During the explosion there is no ball: such a snapshot would lead back into it.
    if (world.count<Ball>() == 0) return;
    g.save = n + 1;
    std::vector<Instance*> placed;
    world.forEach<Ball>([&](Ball& ball) {
      auto* diamond = world.create<O_DIAMANTE>(ball.x, ball.y);
      if (diamond) diamond->checkpoint = n + 1;
      placed.push_back(diamond);
    });
    if (!writeCheckpoint(world, n + 1)) {
      // Without its file the checkpoint does not exist: the next death must not find an
      // older file of that number.
      for (Instance* diamond : placed)
        if (diamond) diamond->destroy();
      g.save = n;
      return;
    }
    if (byClick && n == kMaxCheckpoints - 1) showPair(world, kLimitByClick);
    return;
  }
  if (n >= kMaxCheckpoints && !byClick) showPair(world, kLimitByKey);
}

void removeCheckpoint(World& world, bool byClick) {
  Globals& g = globalsOf(world);
  if (byClick) {
    std::vector<std::pair<double, double>> at;
    world.forEach<Ball>([&](Ball& ball) { at.emplace_back(ball.x, ball.y); });
    for (auto [x, y] : at) world.create<RIP_DIAMANTE>(x, y);
  } else {
    world.create<RIP_DIAMANTE>(250, 0);
  }
  if (g.save >= 2) g.save -= 1;
}

// ---- Buttons ----------------------------------------------------------------------------

void O_SAVE_MAS::onCreate() {
  HudButton::onCreate();
  offerPracticeKeys(world());
  imageSpeed = perFrame(1, globalsOf(world()).fraps);
}

void O_SAVE_MAS::onMousePressed(MouseButton button) {
  if (button == MouseButton::Left) placeCheckpoint(world(), true);
}

void O_SAVE_MAS::onKeyPressed(Key key) {
  if (key == Key::Z) placeCheckpoint(world(), false);
}

void O_SAVE_MAS::onWriteFailed(const std::string& file) {
  // The first checkpoint is the level start, taken again on the way back: only later ones
  // can be undone.
  if (auto n = checkpointNumberOf(file); n && *n >= 2) checkpointLost(world(), *n);
}

void O_SAVE_MENOS::onCreate() {
  HudButton::onCreate();
  imageSpeed = perFrame(1, globalsOf(world()).fraps);
}

void O_SAVE_MENOS::onMousePressed(MouseButton button) {
  if (button == MouseButton::Left) removeCheckpoint(world(), true);
}

void O_SAVE_MENOS::onKeyPressed(Key key) {
  if (key == Key::X) removeCheckpoint(world(), false);
}

// ---- Diamonds and sweepers --------------------------------------------------------------

void O_DIAMANTE::fields(FieldVisitor& v) {
  PIEZA::fields(v);
  v.field("checkpoint", checkpoint);
}

void O_DIAMANTE::onCreate() {
  sprite = kindSprite(*this);
  imageSpeed = perFrame(1, globalsOf(world()).fraps);
  depth = -1;
}

void RIP_DIAMANTE::onCreate() {
  sprite = kindSprite(*this);
  imageSpeed = 0;
  depth = -1;
  hspeed = -60;
  vspeed = 0;
}

void RIP_DIAMANTE::onStep() { hspeed = -60; }

void RIP_DIAMANTE::onEndStep() {
  // It moves 60 pixels a step, more than its own width: it takes the first diamond on the
  // stretch it swept, the rightmost one (diamonds travel left, so the latest placed).
  World& w = world();
  Rect box = w.bbox(*this);
  Rect swept{box.left, box.top, box.right + std::max(0.0, xprevious - x), box.bottom};
  O_DIAMANTE* met = nullptr;
  w.forEach<O_DIAMANTE>([&](O_DIAMANTE& d) {
    if (w.overlapsRect(d, swept) && (!met || d.x > met->x)) met = &d;
  });
  if (met) {
    met->destroy();
    destroy();
    return;
  }
  // One that met no diamond is gone once it has left the room on the left.
  if (box.right < 0) destroy();
}

// ---- Practice toggle and restart --------------------------------------------------------

void O_PRACTICE_XD::onCreate() {
  sprite = world().sprites().find("S_MULTI_PRACTICE");
  imageSpeed = 0;
  imageIndex = globalsOf(world()).save > 0 ? 1 : 0;
  depth = kPauseButtonsDepth;
}

void O_PRACTICE_XD::onMouseReleased(MouseButton button) {
  if (button != MouseButton::Left) return;
  // One restart at a time: a second toggle would restart into the mode the player left.
  if (world().count<P_RESET_ALV>() > 0) return;
  normalSize();
  Globals& g = globalsOf(world());
  g.save = g.save > 0 ? 0 : 1;
  world().create<P_RESET_ALV>(0, 0);
}

void P_RESET_ALV::onCreate() {
  World& w = world();
  Globals& g = globalsOf(w);
  w.destroyAll(O_PAUSE_MODE::kKindNumber);
  loadInterstitial(w);
  g.velocidad = -1;
  stopSound(w, music::kDeathSound);
  stopSound(w, music::kMenuMusic);
  for (int level = 1; level <= 11; ++level) stopSound(w, music::levelSongName(level));
  w.forEach<Ball>([&](Ball& ball) { ball.removeBy(*this); });
  sprite = kindSprite(*this);
  imageIndex = 0;
  imageSpeed = perFrame(1, g.fraps);
  depth = kTransitionDepth;
}

void P_RESET_ALV::onAnimationEnd() {
  if (imageSpeed == 0) return;
  imageSpeed = 0;
  world().restartRoom();
}

// ---- Key hint ---------------------------------------------------------------------------

namespace {
bool practiceKeysSeen(World& world) { return globalsOf(world).profile.data.settings.practiceKeysShown == 1; }
}  // namespace

void offerPracticeKeys(World& world) {
  if (practiceKeysSeen(world) || world.count<O_PRACTICE_KEYS>() > 0) return;
  world.create<O_PRACTICE_KEYS>(0, 0);
}

void O_PRACTICE_KEYS::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("shownFor", shownFor_);
}

void O_PRACTICE_KEYS::onStep() {
  World& w = world();
  // A checkpoint taken while it showed brings it back after the player has seen it.
  if (practiceKeysSeen(w)) return destroy();
  if (w.count<O_SAVE_MAS>() == 0) return destroy();  // practice was switched off
  shownFor_ += 1.0 / std::max(1.0, globalsOf(w).fraps);
  if (shownFor_ < kSeconds + kFadeSeconds) return;
  globalsOf(w).profile.data.settings.practiceKeysShown = 1;
  saveProfile(w);
  destroy();
}

void O_PRACTICE_KEYS::onDraw(Renderer& r) {
  World& w = world();
  double alpha = std::clamp((kSeconds + kFadeSeconds - shownFor_) / kFadeSeconds, 0.0, 1.0);
  bool touch = w.services().os == OsType::Android;
  TextStyle label;
  label.size = 16;
  label.align = TextAlign::Center;
  label.outlineWidth = 3;
  label.outline = Color{10, 10, 30};
  label.fill = Color::rgb(0xFFE090);
  label.alpha = alpha;
  // Over the two buttons, which stand at (375, 440) and (500, 440).
  auto over = [&](const Instance* button, const char* text) {
    if (button) r.drawText(button->x, button->y - 62, text, label);
  };
  over(w.first<O_SAVE_MAS>(), touch ? "PONER" : "PONER (Z)");
  over(w.first<O_SAVE_MENOS>(), touch ? "QUITAR" : "QUITAR (X)");
  TextStyle line = label;
  line.size = 18;
  line.fill = Color{255, 255, 255};
  line.outlineWidth = 2;
  r.drawText(437.5, 340, touch ? "Toca los diamantes para guardar un punto de control o quitarlo"
                               : "Z guarda un punto de control, X quita el último", line);
}

}  // namespace voltea
