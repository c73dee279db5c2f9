/*
 * Carries out what the navigation buttons do: act() opens a fixed target screen, goes to the
 * parent screen or asks the game to quit, and the back keys call the same act().
 */
#include "menus/navigation.h"

#include <cmath>

#include "menus/screen_map.h"
#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

void ScreenButton::act() {
  // Runs first, so nivelmira or nivelentra is already set when the new screen opens.
  before();
  openScreen(world(), target());
}

void ScreenButton::firstPage(double page) { globalsOf(world()).nivelmira = page; }

void ScreenButton::showAdvert() {
  // Without an advert service the button still opens its screen.
  if (Adverts* ads = world().services().adverts) {
    ads->load();
    ads->show();
  }
}

void ScreenButton::openEditor() {
  globalsOf(world()).nivelentra = -1;
  stopAllSound();
}

void ScreenButton::stopAllSound() {
  if (Sound* sound = world().services().sound) sound->stopAll();
}

void O_EXIT::act() { world().requestQuit(); }

void obj_ranTexto::fields(FieldVisitor& v) {
  ScreenButton::fields(v);
  v.field("phase", phase_);
}

void obj_ranTexto::onStep() {
  ScreenButton::onStep();
  phase_ += 0.1;
  angle = std::sin(phase_) * 10;
}

void BackButton::onKeyPressed(Key key) {
  if (backOnPress(key)) act();
}

void BackButton::onKeyReleased(Key key) {
  if (backOnRelease(key)) act();
}

void O_VOLVER::act() { openParentScreen(world()); }

void O_VOLVER::onKeyReleased(Key key) {
  if (key == Key::Escape) act();
}

}  // namespace voltea
