// The level's on-screen controls: pause menu, practice buttons, progress bar, completion
// screen, frame-rate indicator, check mark, theme layer and the account spinner.
#include "content/sprites/sprite_kit.h"
#include "content/sprites/sprite_families.h"

namespace voltea {

namespace {

using namespace art;

constexpr int kButtonFrames = 16;

// Pause button at (0, 0): 64 x 64.
void paintPause(ArtCanvas& c, int) {
  c.glow(32, 32, 30, kCyan, 0.3);
  c.roundRect(6, 6, 58, 58, 12, Color{20, 30, 60}, 0.9);
  c.roundRectFrame(6, 6, 58, 58, 12, 3, kCyan, 1);
  c.roundRect(21, 18, 28, 46, 2, kWhite, 1);
  c.roundRect(36, 18, 43, 46, 2, kWhite, 1);
}

// Pause backdrop: the screen dimmed, a panel behind the buttons.
void paintPauseBackdrop(ArtCanvas& c, int) {
  c.rect(0, 0, 889, 500, Color{0, 0, 10}, 0.6);
  c.roundRect(120, 200, 769, 400, 26, Color{20, 20, 50}, 0.9);
  c.roundRectFrame(120, 200, 769, 400, 26, 3, kCyan, 0.9);
  c.text(444.5, 110, "PAUSA", 60, kWhite, 1, TextAlign::Center, 3, Color{0, 60, 120});
}

// Continue button, centred, pulsing over its 16-image cycle.
void paintContinue(ArtCanvas& c, int frame) {
  labelButton(c, 220, 80, "CONTINUAR", kGreen, pulse(frame, kButtonFrames), 26);
}
void paintExit(ArtCanvas& c, int) { labelButton(c, 180, 80, "SALIR", kHazardRed, 0.5, 28); }

// Practice toggle: frame 0 normal mode, frame 1 practice mode.
void paintPracticeToggle(ArtCanvas& c, int frame) {
  if (frame == 0) labelButton(c, 200, 80, "NORMAL", kSky, 0.4, 26);
  else labelButton(c, 200, 80, "PR\xc3\x81" "CTICA", kGreen, 1, 26);
}

// Checkpoint buttons: place (a diamond with a plus) and remove (a diamond with a minus).
template <bool Place>
void paintCheckpointButton(ArtCanvas& c, int frame) {
  Color col = Place ? kGreen : kOrange;
  double p = pulse(frame, kButtonFrames);
  c.glow(45, 35, 44, col, 0.25 + 0.15 * p);
  c.roundRect(4, 4, 86, 66, 16, scaled(col, 0.3), 0.9);
  c.roundRectFrame(4, 4, 86, 66, 16, 3, col, 1);
  c.polygon({{32, 14}, {46, 35}, {32, 56}, {18, 35}}, col, 1);
  c.polyline({{32, 14}, {46, 35}, {32, 56}, {18, 35}}, 2, true, kWhite, 1);
  c.rect(54, 32, 74, 38, kWhite, 1);
  if (Place) c.rect(61, 25, 67, 45, kWhite, 1);
}

// HUD strip under the top edge at (0, 25).
void paintHudStrip(ArtCanvas& c, int) {
  c.fill(ArtCanvas::rectContour(0, 0, 889, 50), Paint::linear({0, 0}, kBlack, 0.45, {0, 50}, kBlack, 0));
  c.rect(0, 0, 889, 1.5, kCyan, 0.5);
}

// Progress bar frame, centred on (444, 50): 400 x 28.
void paintBarFrame(ArtCanvas& c, int) {
  c.roundRect(0, 0, 400, 28, 14, Color{10, 10, 30}, 0.75);
  c.roundRectFrame(0, 0, 400, 28, 14, 3, kWhite, 1);
}

// Progress bar fill: 388 x 16, origin at its left middle so the x scale fills it.
void paintBarFill(ArtCanvas& c, int) {
  c.fill(ArtCanvas::roundRectContour(0, 0, 388, 16, 8),
         Paint::linear({0, 0}, kCyan, 1, {388, 0}, kLime, 1));
  c.rect(6, 3, 382, 6, kWhite, 0.5);
}
void paintBarDone(ArtCanvas& c, int) {
  c.fill(ArtCanvas::roundRectContour(0, 0, 388, 16, 8),
         Paint::linear({0, 0}, kGold, 1, {0, 16}, kOrange, 1));
  c.rect(6, 3, 382, 6, kWhite, 0.6);
}

// Completion screen, centred: frame 0 normal run, frame 1 practice run.
void paintCompleted(ArtCanvas& c, int frame) {
  Color col = frame == 0 ? kGold : kGreen;
  c.glowEllipse(350, 170, 350, 170, col, 0.35);
  c.roundRect(20, 20, 680, 320, 30, Color{15, 15, 40}, 0.92);
  c.roundRectFrame(20, 20, 680, 320, 30, 4, col, 1);
  c.star(350, 95, 46, 20, 5, 90, col, 1);
  c.star(350, 95, 26, 11, 5, 90, kWhite, 0.9);
  c.text(350, 160, "\xc2\xa1NIVEL COMPLETADO!", 44, kWhite, 1, TextAlign::Center, 3, scaled(col, 0.4));
  if (frame == 1)
    c.text(350, 230, "MODO PR\xc3\x81" "CTICA", 30, col, 1, TextAlign::Center, 2, kBlack);
  else
    c.text(350, 230, "\xc2\xa1" "BIEN HECHO!", 30, col, 1, TextAlign::Center, 2, kBlack);
}

// Frame-rate indicator: frame 0 shows 60 fps, frame 1 shows 30 fps.
void paintFps(ArtCanvas& c, int frame) {
  Color col = frame == 0 ? kLime : kSky;
  c.roundRect(2, 2, 94, 34, 8, Color{10, 20, 30}, 0.85);
  c.roundRectFrame(2, 2, 94, 34, 8, 2, col, 1);
  c.text(48, 8, frame == 0 ? "60 FPS" : "30 FPS", 18, kWhite, 1, TextAlign::Center, 0);
}

// Check mark: frame 0 an empty box, frame 1 ticked.
void paintCheck(ArtCanvas& c, int frame) {
  Color col = frame == 1 ? kLime : Color{150, 150, 170};
  if (frame == 1) c.glow(32, 32, 32, kLime, 0.4);
  c.roundRect(6, 6, 58, 58, 10, Color{15, 15, 35}, 0.9);
  c.roundRectFrame(6, 6, 58, 58, 10, 4, col, 1);
  if (frame == 1) {
    c.polyline({{17, 33}, {28, 45}, {48, 19}}, 8, false, kLime, 1);
    c.polyline({{17, 33}, {28, 45}, {48, 19}}, 3, false, kWhite, 1);
  }
}

// Theme layer: a white wash (the theme tints it), drawn 40 x 60 times over the view.
void paintThemeLayer(ArtCanvas& c, int) {
  c.fill(ArtCanvas::rectContour(0, 0, 23, 9), Paint::linear({0, 0}, kWhite, 0.22, {0, 9}, kWhite, 0.06));
}

// Loading spinner (turned by its object): an arc with a bright head.
void paintLoading(ArtCanvas& c, int) {
  c.ring(32, 32, 24, 6, kWhite, 0.15);
  c.arc(32, 32, 24, 6, 0, 270, kCyan, 1);
  c.circle(56, 32, 5, kWhite, 1);
}

// Account button, logged in: a user figure on green.
void paintLogged(ArtCanvas& c, int) {
  c.glow(40, 40, 40, kGreen, 0.35);
  c.circle(40, 40, 34, Color{10, 50, 25}, 0.95);
  c.ring(40, 40, 34, 4, kGreen, 1);
  c.circle(40, 30, 11, kWhite, 1);
  c.fill(Contour{{20, 60}, {24, 48}, {33, 43}, {47, 43}, {56, 48}, {60, 60}}, Paint::solid(kWhite, 1));
  c.circle(60, 60, 10, kLime, 1);
  c.polyline({{55, 60}, {59, 64}, {66, 55}}, 2.5, false, kBlack, 1);
}

}  // namespace

void registerHudSprites(SpriteRegistry& r) {
  r.add(sprite("spr_O_PAUSE_MODE", 64, 64, 0, 0, 1, rectMask(6, 6, 58, 58), paintPause));
  r.add(sprite("spr_O_PAUSE_ATRAS", 889, 500, 0, 0, 1, {}, paintPauseBackdrop));
  r.add(sprite("spr_O_CONTINUE", 220, 80, 110, 40, kButtonFrames, rectMask(4, 4, 216, 76), paintContinue));
  r.add(sprite("spr_O_MENU_EXIT", 180, 80, 90, 40, 1, rectMask(4, 4, 176, 76), paintExit));
  r.add(sprite("S_MULTI_PRACTICE", 200, 80, 100, 40, 2, rectMask(4, 4, 196, 76), paintPracticeToggle));
  r.add(sprite("spr_O_SAVE_MAS", 90, 70, 45, 35, kButtonFrames, rectMask(4, 4, 86, 66), &paintCheckpointButton<true>));
  r.add(sprite("spr_O_SAVE_MENOS", 90, 70, 45, 35, kButtonFrames, rectMask(4, 4, 86, 66), &paintCheckpointButton<false>));
  r.add(sprite("spr_la_wea_sida", 889, 50, 0, 0, 1, {}, paintHudStrip));
  r.add(sprite("spr_O_PROGRESS_BAR", 400, 28, 200, 14, 1, {}, paintBarFrame));
  r.add(sprite("sprite161", 388, 16, 0, 8, 1, {}, paintBarFill));
  r.add(sprite("spr_object160", 388, 16, 0, 8, 1, {}, paintBarDone));
  r.add(sprite("S_LVL_COMPLETEDEISHIONESDRER", 700, 340, 350, 170, 2, {}, paintCompleted));
  r.add(sprite("sprite652", 96, 36, 0, 0, 2, {}, paintFps));
  r.add(sprite("S_GG_XD", 64, 64, 32, 32, 2, rectMask(6, 6, 58, 58), paintCheck));
  r.add(sprite("spr_O_TEMA", 23, 9, 0, 0, 1, {}, paintThemeLayer));
  r.add(sprite("spr_loading", 64, 64, 32, 32, 1, {}, paintLoading));
  r.add(sprite("spr_bn_loged", 80, 80, 40, 40, 1, circleMask(40, 40, 34, 16), paintLogged));
}

}  // namespace voltea
