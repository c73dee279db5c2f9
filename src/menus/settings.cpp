/*
 * Turns presses on the settings screen into changes of the globals and saves them to the profile.
 * A check box flips its global, and its picture is read back from that global rather than kept
 * apart. The two sliders share all their logic and differ only in the global that level() refers
 * to.
 */
#include "menus/settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/world.h"
#include "play/speed_tables.h"
#include "run/progress.h"
#include "run/sound_levels.h"
#include "shell/globals.h"

namespace voltea {

void CheckBox::onCreate() {
  sprite = world().sprites().find("S_GG_XD");
  imageIndex = 0;
  imageSpeed = 0;
}

void CheckBox::onMousePressed(MouseButton b) {
  if (b != MouseButton::Left) return;
  World& w = world();  // the low-detail box restarts the screen
  toggle();
  // Saving comes after toggle(), so the profile is written with the new value in place.
  saveProfile(w);
}

void CASILLA_FPS::toggle() {
  Globals& g = globalsOf(world());
  g.fraps = same(g.fraps, 60) ? 30 : 60;
}

void CASILLA_FPS::onStep() { imageIndex = same(globalsOf(world()).fraps, 60) ? 1 : 0; }

void CASILLA_LOW_DETAIL::toggle() {
  Globals& g = globalsOf(world());
  g.low = same(g.low, 1) ? 0 : 1;
  world().restartRoom();
}

// Reading it at room start is enough for a press, because toggle() restarts the room.
void CASILLA_LOW_DETAIL::onRoomStart() { imageIndex = same(globalsOf(world()).low, 1) ? 1 : 0; }

void CASILLA_FULL::toggle() {
  Globals& g = globalsOf(world());
  g.full = same(g.full, 1) ? 0 : 1;
}

void CASILLA_FULL::onStep() {
  bool on = same(globalsOf(world()).full, 1);
  if (WindowMode* window = world().services().window) window->setFullscreen(on);
  imageIndex = on ? 1 : 0;
}

void CASILLA_MUTE::toggle() {
  Globals& g = globalsOf(world());
  g.mute = same(g.mute, 1) ? 0 : 1;
  applySoundLevels(world());
}

void CASILLA_MUTE::onStep() { imageIndex = same(globalsOf(world()).mute, 1) ? 1 : 0; }

namespace {

constexpr double kSteps = 20;
constexpr Color kTrack{40, 44, 80}, kFill = Color::rgb(0x00B8E0), kKnob{255, 255, 255};
constexpr Color kMutedFill{90, 96, 120};

}  // namespace

void VolumeSlider::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("dragging", dragging_);
}

void VolumeSlider::onStep() {
  World& w = world();
  const ButtonState& left = w.input().button(MouseButton::Left);
  double mx = w.mouseX(), my = w.mouseY();
  // Only a press on the bar, or up to 8 past either end, starts a drag; after that the pointer may
  // leave it, and the clamp below holds the level at 0 or 1.
  if (left.pressed && std::abs(mx - x) <= kHalfWidth + 8 && std::abs(my - y) <= kHalfHeight) dragging_ = true;
  if (!dragging_) return;
  double t = std::clamp((mx - (x - kHalfWidth)) / (2 * kHalfWidth), 0.0, 1.0);
  // With the pointer 40 right of the centre, t is 170 / 260 = 0.654, which is 13.08 steps, rounded
  // to 13 and stored as 0.65.
  double stepped = std::round(t * kSteps) / kSteps;
  if (!same(level(), stepped)) {
    level() = stepped;
    applySoundLevels(w);
  }
  if (!left.held) {
    dragging_ = false;
    saveProfile(w);
  }
}

void VolumeSlider::nudge(int steps) {
  World& w = world();
  double now = std::isfinite(level()) ? std::clamp(level(), 0.0, 1.0) : 1.0;
  // From 0.65, one step up is 13 + 1 = 14, so 0.7; the clamp stops it at the ends.
  double next = std::clamp(std::round(now * kSteps + steps) / kSteps, 0.0, 1.0);
  if (same(level(), next)) return;
  level() = next;
  applySoundLevels(w);
  saveProfile(w);
}

void VolumeSlider::onDraw(Renderer& r) {
  double v = std::clamp(level(), 0.0, 1.0);
  // NaN fails every comparison, so it lands here and is drawn as 0.
  if (!(v >= 0)) v = 0;
  bool muted = same(globalsOf(world()).mute, 1);
  double left = x - kHalfWidth, right = x + kHalfWidth, top = y - 7, bottom = y + 7;
  r.drawRoundRect(left, top, right, bottom, 7, kTrack, 1, false);
  // The fill is at least 14 wide, twice the corner radius; a level of 0.05 alone would give 13.
  if (v > 0) r.drawRoundRect(left, top, left + std::max(14.0, v * 2 * kHalfWidth), bottom, 7, muted ? kMutedFill : kFill, 1, false);
  r.drawRoundRect(left, top, right, bottom, 7, Color{200, 210, 255}, 1, true);
  double knob = left + v * 2 * kHalfWidth;
  r.drawEllipse(knob, y, 13, 13, kKnob, 1, false);
  r.drawEllipse(knob, y, 13, 13, Color{10, 10, 30}, 1, true);
  TextStyle percent;
  percent.size = 20;
  percent.align = TextAlign::Left;
  r.drawText(right + 22, y - 12, std::to_string(int(std::lround(v * 100))) + "%", percent);
}

double& BARRA_MUSICA::level() { return globalsOf(world()).musicVolume; }
double& BARRA_EFECTOS::level() { return globalsOf(world()).effectsVolume; }

}  // namespace voltea
