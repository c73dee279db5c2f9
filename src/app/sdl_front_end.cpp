#include "app/sdl_front_end.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/debug_overlay.h"
#include "content/music/game_sound_book.h"
#include "platform/engine/frame_times.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_services.h"
#include "platform/net/curl_http.h"
#include "platform/sdl/sdl_browser.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_dialogs.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_text_input.h"
#include "platform/sdl/sdl_window.h"
#include "run/progress.h"
#include "shell/game_content.h"
#include "shell/globals.h"
#include "shell/player_input.h"

namespace voltea {

namespace {

// Without a server the online screens get their failure answers, as when the network is down.
std::unique_ptr<Http> makeHttp(const std::string& server, Files& files) {
  if (server.empty()) return std::make_unique<OfflineHttp>();
  return std::make_unique<CurlHttp>(server, files, /*waitForAnswers=*/false);
}

// The renderer with what the window adds over the game's picture: the menu focus ring and
// the frame-timing overlay.
class WindowTarget final : public DrawTarget {
 public:
  WindowTarget(SdlRenderer& r, World& world, const PlayerInput& input, const DebugOverlay& overlay)
      : r_(r), world_(world), input_(input), overlay_(overlay) {}
  void beginFrame(Color background) override { r_.beginFrame(background); }
  void beginView(const ViewState& view) override { r_.beginView(view); }
  void drawBackground(const BackgroundLayer& l, int w, int h) override { r_.drawBackground(l, w, h); }
  Renderer& renderer() override { return r_; }
  void endFrame() override {
    r_.beginScreen();
    input_.focus().draw(world_, r_);
    overlay_.draw(world_, r_);
    r_.endFrame();
  }

 private:
  SdlRenderer& r_;
  World& world_;
  const PlayerInput& input_;
  const DebugOverlay& overlay_;
};

}  // namespace

int runWindow(const CommandLine& cl, GameContent& content, const std::string& dataDir) {
  std::string error;
  auto window = SdlWindow::open("Voltea", /*hidden=*/false, &error);
  if (!window) {
    std::fprintf(stderr, "voltea: no window: %s\n", error.c_str());
    return 1;
  }
  SdlText text;
  if (!text.ok()) std::fprintf(stderr, "voltea: %s (text is not drawn)\n", text.error().c_str());
  SdlRenderer renderer(window->renderer(), content.sprites, text);
  std::string spriteError;
  renderer.loadSprites(&spriteError);
  if (!spriteError.empty()) std::fprintf(stderr, "voltea: %s\n", spriteError.c_str());

  SdlSoundOptions soundOptions;
  soundOptions.sounds = &music::gameSoundBook();
  SdlSound sound(soundOptions);
  if (!sound.hasDevice()) std::fprintf(stderr, "voltea: no sound device, playing silently\n");
  DiskFiles files(dataDir);
  auto http = makeHttp(cl.server, files);
  SdlDialogs dialogs(*window, renderer);
  SdlBrowser browser;
  SdlTextInput textInput;
  textInput.stop();  // SDL starts with text input on; fields turn it on when they need it

  Globals globals;
  World world(content.kinds, content.rooms, content.sprites, globals, Services{});
  RecordingAdverts adverts(world.log());  // the desktop shows no adverts, only notes them
  Services& s = world.services();
  s.sound = &sound;
  s.files = &files;
  s.http = http.get();
  s.dialogs = &dialogs;
  s.browser = &browser;
  s.window = window.get();
  s.adverts = &adverts;
  s.textInput = &textInput;
  s.os = cl.os == "android" ? OsType::Android : OsType::Desktop;
  SdlClock clock;
  world.random().reseed(clock.seed());
  world.setStartRoom(content.startRoom);
  // A dialog freezes the game's picture behind it.
  dialogs.setScene([&world](DrawTarget& target) { world.draw(target); });

  // Fixed steps at the game's frame rate; drawing once per step keeps motion even.
  double next = clock.seconds();
  InputState input;
  PlayerInput player;
  DebugOverlay overlay;
  WindowTarget target(renderer, world, player, overlay);
  while (!world.quitRequested()) {
    if (!window->pollEvents(input)) break;
    if (window->takeFullscreenToggles() % 2) {
      // The settings screen's box follows, so that it does not switch the mode back.
      bool on = !window->fullscreen();
      window->setFullscreen(on);
      globals.full = window->fullscreen() ? 1 : 0;
      saveProfile(world);  // the next launch opens as this one was left
    }
    if (window->takeOverlayToggles() % 2) overlay.toggle();
    double start = clock.seconds();
    world.stepAndDraw(player.prepare(world, input), target);
    overlay.frameDone(start, clock.seconds());
    next += 1.0 / world.frameRate();
    double now = clock.seconds();
    if (next > now) {
      clock.sleep(next - now);
    } else if (now - next > 0.25) {
      next = now;  // far behind (a dialog, a stall): do not rush to catch up
    }
  }
  endGame(world);
  sound.stopAll();
  return 0;
}

}  // namespace voltea
