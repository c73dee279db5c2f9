// The window's input through real SDL events (dummy video driver): every device's flip
// reaches the game in the frame its event arrives, controllers come and go, the window keeps
// its own keys, and clicks map through the letterbox of any window size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/sdl/sdl_text_input.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/sdl_renderer.h"
#include "shell/headless_game.h"

namespace voltea::test {
namespace {

// Drives a real SdlWindow by pushing events into SDL's own queue and checks what comes out in the
// input state and the game. SetUp gives each test of the fixture a fresh window and a data folder
// of its own, but no game: tests that play call startLevel first, and those about window geometry
// or controllers do without. From there frame() is the path of an event: pollEvents moves it from
// the queue into the game's input, and the step that follows reacts to it.
struct SdlInput : ::testing::Test {
  std::unique_ptr<SdlWindow> window;
  std::filesystem::path dir;
  std::unique_ptr<HeadlessGame> game;

  void SetUp() override {
    // SDL reads the driver's name when its video starts, so this has to come before the window
    // opens.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    window = SdlWindow::open("test", /*hidden=*/true, &error);
    ASSERT_NE(window, nullptr) << error;
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep runs side by side out of each other's folder; what an earlier
    // run left under the same name is removed below.
    dir = std::filesystem::temp_directory_path() /
          ("voltea-sdl-input-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(dir);
  }
  void TearDown() override {
    game.reset();
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::filesystem::remove_all(dir);
  }

  void startLevel(OsType os = OsType::Desktop) {
    HeadlessOptions o = HeadlessOptions::in(dir.string());
    o.os = os;
    game = std::make_unique<HeadlessGame>(HeadlessGame::sharedContent(), o);
    ASSERT_TRUE(game->startIn("R_NIVEL_01"));
    // Waits up to 120 steps until the world moves (velocidad is -1 in a pause) and there is
    // exactly one ball, so that later checks start from a game in play.
    ASSERT_TRUE(game->stepUntil([&] { return game->globals().velocidad >= 1 && game->count("P_FLYNG") == 1; }, 120));
    game->step(5);
  }
  // One frame of the window: its events, then the game's step.
  void frame() {
    // Polling must come before the step: the other way round an event would reach the game one
    // frame late.
    window->pollEvents(game->input());
    game->step();
  }
  // SDL_PushEvent copies the event into the queue, so a local is enough. It returns 1 only when
  // the event was queued; 0 means an event filter dropped it, and that fails too.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
  }
};

TEST_F(SdlInput, EveryDeviceFlipsInTheFrameOfItsEvent) {
  startLevel();
  struct Device {
    const char* name;
    SDL_Event down, up;
  };
  SDL_Event mouseDown{}, mouseUp{}, fingerDown{}, fingerUp{}, padDown{}, padUp{}, padBDown{}, padBUp{};
  mouseDown.type = SDL_MOUSEBUTTONDOWN, mouseDown.button.button = SDL_BUTTON_LEFT;
  mouseDown.button.x = 400, mouseDown.button.y = 250;
  mouseUp = mouseDown, mouseUp.type = SDL_MOUSEBUTTONUP;
  fingerDown.type = SDL_FINGERDOWN, fingerDown.tfinger.fingerId = 7;
  fingerDown.tfinger.x = 0.5f, fingerDown.tfinger.y = 0.5f;
  fingerUp = fingerDown, fingerUp.type = SDL_FINGERUP;
  padDown.type = SDL_CONTROLLERBUTTONDOWN, padDown.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  padUp = padDown, padUp.type = SDL_CONTROLLERBUTTONUP;
  padBDown = padDown, padBDown.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  padBUp = padBDown, padBUp.type = SDL_CONTROLLERBUTTONUP;
  Device devices[] = {
      {"space", key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYUP, SDLK_SPACE)},
      {"mouse", mouseDown, mouseUp},
      {"finger", fingerDown, fingerUp},
      {"pad A", padDown, padUp},
      {"pad B", padBDown, padBUp},
  };
  for (const Device& d : devices) {
    SCOPED_TRACE(d.name);
    double before = game->globals().grav;
    int64_t frameOfEvent = game->world().frame() + 1;
    push(d.down);
    frame();
    EXPECT_EQ(game->world().frame(), frameOfEvent);
    EXPECT_NE(game->globals().grav, before) << "no flip in the frame of the event";
    push(d.up);
    frame();
    // Still compared with the value from before the press: a release that flipped as well would
    // bring gravity back to it.
    EXPECT_NE(game->globals().grav, before) << "the release flips nothing";
    frame();
  }
  EXPECT_EQ(game->count("P_FLYNG"), 1);
}

TEST_F(SdlInput, EveryFingerThatLandsFlipsAndTheLastToLeaveLetsGo) {
  startLevel(OsType::Android);
  auto finger = [](Uint32 type, SDL_FingerID id, float x) {
    SDL_Event e{};
    e.type = type, e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = 0.5f;
    return e;
  };
  double grav = game->globals().grav;
  push(finger(SDL_FINGERDOWN, 1, 0.2f));
  frame();
  EXPECT_NE(game->globals().grav, grav);
  grav = game->globals().grav;
  push(finger(SDL_FINGERDOWN, 2, 0.8f));  // the other thumb, the first still down
  frame();
  EXPECT_NE(game->globals().grav, grav) << "a second thumb's tap is lost";
  grav = game->globals().grav;
  push(finger(SDL_FINGERUP, 1, 0.2f));
  frame();
  // Finger 2 is still on the glass, so lifting finger 1 must not release the button both share.
  EXPECT_TRUE(game->world().input().button(MouseButton::Left).held);
  push(finger(SDL_FINGERUP, 2, 0.8f));
  frame();
  EXPECT_FALSE(game->world().input().button(MouseButton::Left).held);
  EXPECT_EQ(game->globals().grav, grav) << "lifting flips nothing";
}

TEST_F(SdlInput, StartAndTheBackKeyPause) {
  // The empty event, with type 0, stands for the Start button and is filled in below; the back key
  // comes ready made.
  for (SDL_Event down : {SDL_Event{}, key(SDL_KEYDOWN, SDLK_AC_BACK)}) {
    startLevel(OsType::Android);
    SDL_Event up = down;
    if (down.type == 0) {
      down.type = SDL_CONTROLLERBUTTONDOWN, down.cbutton.button = SDL_CONTROLLER_BUTTON_START;
      up = down, up.type = SDL_CONTROLLERBUTTONUP;
    } else {
      up = key(SDL_KEYUP, SDLK_AC_BACK);
    }
    push(down);
    frame();
    EXPECT_EQ(game->globals().velocidad, -1) << "the world stands still in the pause";
    push(up);
    frame();
    frame();
    EXPECT_GE(game->count("O_CONTINUE"), 1);
    // Without this, startLevel would build the next game while the old one still existed, both on
    // the same folder, as the assignment there drops the old one only afterwards.
    game.reset();
  }
}

TEST_F(SdlInput, WindowKeysNeverReachTheGame) {
  startLevel();
  double before = game->globals().grav;
  for (SDL_Event e : {key(SDL_KEYDOWN, SDLK_F11), key(SDL_KEYUP, SDLK_F11), key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT),
                      key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT), key(SDL_KEYDOWN, SDLK_F3)})
    push(e);
  frame();
  // F11 and Alt+Enter make one toggle each at their press; the two releases add none. F3 is
  // counted on its own.
  EXPECT_EQ(window->takeFullscreenToggles(), 2);
  EXPECT_EQ(window->takeOverlayToggles(), 1);
  EXPECT_EQ(window->takeFullscreenToggles(), 0);
  EXPECT_FALSE(game->world().input().key(Key::Enter).pressed);
  EXPECT_EQ(game->globals().grav, before);
  EXPECT_EQ(game->globals().velocidad >= 1, true) << "Alt+Enter is no Enter for the game";
}

TEST_F(SdlInput, ClicksMapThroughTheLetterboxOfAnyWindowSize) {
  struct Case {
    int w, h;
  } sizes[] = {{889, 500}, {1920, 1080}, {1280, 800}, {500, 900}};
  for (const Case& c : sizes) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_SetWindowSize(window->window(), c.w, c.h);
    Letterbox box = Letterbox::fit(c.w, c.h);
    // The bars are equal on opposite sides, so the middle of the window is the middle of the
    // screen at any scale.
    Vec2 mid = window->windowToScreen(c.w / 2.0, c.h / 2.0);
    EXPECT_NEAR(mid.x, kScreenWidth / 2.0, 1e-6);
    EXPECT_NEAR(mid.y, kScreenHeight / 2.0, 1e-6);
    Vec2 corner = window->windowToScreen(box.offsetX, box.offsetY);
    EXPECT_NEAR(corner.x, 0, 1e-6);
    EXPECT_NEAR(corner.y, 0, 1e-6);
    Vec2 far = window->windowToScreen(c.w - box.offsetX, c.h - box.offsetY);
    EXPECT_NEAR(far.x, kScreenWidth, 1e-6);
    EXPECT_NEAR(far.y, kScreenHeight, 1e-6);
  }
  SDL_SetWindowSize(window->window(), kScreenWidth, kScreenHeight);
}

TEST_F(SdlInput, FullScreenOnAndOff) {
  window->setFullscreen(true);
  EXPECT_TRUE(window->fullscreen());
  EXPECT_TRUE(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  window->setFullscreen(false);
  EXPECT_FALSE(window->fullscreen());
  int w = 0, h = 0;
  SDL_GetWindowSize(window->window(), &w, &h);
  EXPECT_EQ(w, kScreenWidth);
  EXPECT_EQ(h, kScreenHeight);
}

TEST_F(SdlInput, ControllersArePluggedInAndPulledOut) {
  // The hidden test window never has the keyboard focus, without which SDL holds pads back.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
  // A negative index means SDL could not make the virtual device, as in a build without that
  // support; there is then nothing to test.
  if (device < 0) GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();
  InputState input;
  window->pollEvents(input);
  ASSERT_EQ(window->gamepads().connected(), 1u);
  SDL_Joystick* stick = nullptr;
  // SDL_JoystickFromInstanceID finds only joysticks that are open, and the test opens none, so a
  // result shows that the window opened the pad when it was polled.
  for (int i = 0; i < SDL_NumJoysticks() && !stick; ++i)
    if (SDL_JoystickIsVirtual(i)) stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
  ASSERT_NE(stick, nullptr);
  // The virtual device reports at SDL's next joystick update, a poll or two later.
  auto pollUntil = [&](auto done) {
    for (int i = 0; i < 50 && !done(); ++i) {
      window->pollEvents(input);
      SDL_Delay(1);
    }
    return done();
  };
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  // Axes run from -32768 to 32767 with positive Y downwards, so 30000 is the stick pushed almost
  // fully down.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 30000);
  EXPECT_TRUE(pollUntil([&] { return input.pad(PadButton::A).held && input.pad(PadButton::Down).held; }))
      << "A and the stick (as the d-pad) held";
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 12000);
  // pollUntil would stop at once here, as Down is held already; fixed polls give the new axis
  // value time to arrive.
  for (int i = 0; i < 5; ++i) window->pollEvents(input);
  EXPECT_TRUE(input.pad(PadButton::Down).held) << "a stick near its threshold does not flicker";
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
  EXPECT_TRUE(pollUntil([&] { return !input.pad(PadButton::A).held; }));
  // A is pressed again so that both A and Down are held when the controller goes; otherwise the
  // last checks would prove little.
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_TRUE(pollUntil([&] { return input.pad(PadButton::A).held; }));
  SDL_JoystickDetachVirtual(device);
  window->pollEvents(input);
  EXPECT_EQ(window->gamepads().connected(), 0u);
  EXPECT_FALSE(input.pad(PadButton::A).held) << "a pulled controller holds nothing";
  EXPECT_FALSE(input.pad(PadButton::Down).held);
}

TEST(SdlTextInputTest, FieldsRaiseTheOnScreenKeyboardThroughSdlTextInput) {
  // This test has no fixture, so it picks the dummy driver itself before opening the window.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto window = SdlWindow::open("test", true, &error);
  ASSERT_NE(window, nullptr) << error;
  SdlTextInput input;
  input.start();  // on a phone SDL shows its keyboard for this
  EXPECT_TRUE(input.active());
  input.stop();
  EXPECT_FALSE(input.active());
}

}  // namespace
}  // namespace voltea::test
