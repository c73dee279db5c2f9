#include "platform/sdl/sdl_dialogs.h"

#include <SDL2/SDL.h>

#include "platform/engine/input.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_window.h"

namespace voltea {

namespace {

constexpr Color kPanel{24, 22, 48}, kEdge{120, 220, 255}, kField{255, 255, 255};
constexpr Color kInk{20, 20, 30}, kButton{60, 70, 140}, kButtonHot{90, 110, 210};

// Screen rectangles of the prompt.
constexpr Rect kBox{144, 120, 744, 380};
constexpr Rect kFieldRect{174, 210, 714, 262};
constexpr Rect kOk{234, 300, 424, 350};
constexpr Rect kCancel{464, 300, 654, 350};

int showBox(SDL_Window* parent, Uint32 flags, const std::string& text, const SDL_MessageBoxButtonData* buttons,
            int count) {
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = parent;
  data.title = "Voltea";
  data.message = text.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) return -1;
  return chosen;
}

}  // namespace

void popUtf8(std::string& s) {
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;  // stop after the first byte of the character
  }
}

void SdlDialogs::message(const std::string& text) {
  SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "Aceptar"};
  showBox(window_.window(), SDL_MESSAGEBOX_INFORMATION, text, &ok, 1);
  window_.markModal();
}

bool SdlDialogs::question(const std::string& text) {
  SDL_MessageBoxButtonData buttons[2] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "S\xc3\xad"},
  };
  int chosen = showBox(window_.window(), SDL_MESSAGEBOX_INFORMATION, text, buttons, 2);
  window_.markModal();
  return chosen == 1;
}

void SdlDialogs::drawPrompt(const std::string& caption, const std::string& shown, bool caretOn,
                            int hover) const {
  SdlRenderer& r = renderer_;
  r.beginFrame(Color{8, 8, 20});
  r.beginScreen();
  r.drawRoundRect(kBox.left, kBox.top, kBox.right, kBox.bottom, 18, kPanel, 1, false);
  r.drawRoundRect(kBox.left, kBox.top, kBox.right, kBox.bottom, 18, kEdge, 1, true);
  TextStyle title;
  title.size = 22;
  title.align = TextAlign::Center;
  r.drawText((kBox.left + kBox.right) / 2, kBox.top + 30, caption, title);
  r.drawRoundRect(kFieldRect.left, kFieldRect.top, kFieldRect.right, kFieldRect.bottom, 10, kField, 1, false);
  TextStyle field;
  field.size = 24;
  field.fill = kInk;
  field.outlineWidth = 0;
  std::string line = shown + (caretOn ? "|" : "");
  r.drawText(kFieldRect.left + 12, kFieldRect.top + 12, line, field);
  TextStyle label;
  label.size = 22;
  label.align = TextAlign::Center;
  const Rect* buttons[2] = {&kOk, &kCancel};
  const char* names[2] = {"OK", "Cancelar"};
  for (int i = 0; i < 2; ++i) {
    const Rect& b = *buttons[i];
    r.drawRoundRect(b.left, b.top, b.right, b.bottom, 12, hover == i ? kButtonHot : kButton, 1, false);
    r.drawRoundRect(b.left, b.top, b.right, b.bottom, 12, kEdge, 1, true);
    r.drawText((b.left + b.right) / 2, b.top + 12, names[i], label);
  }
  r.endFrame();
}

std::optional<std::string> SdlDialogs::prompt(const std::string& caption,
                                              const std::string& fallback, bool masked) {
  std::string text = fallback.size() > kMaxAnswer ? fallback.substr(0, kMaxAnswer) : fallback;
  bool wasTyping = SDL_IsTextInputActive();
  SDL_StartTextInput();
  std::optional<std::string> result;
  bool done = false;
  int hover = -1, pressed = -1;
  Uint32 start = SDL_GetTicks();
  while (!done) {
    SDL_Event e;
    while (!done && SDL_WaitEventTimeout(&e, 30)) {
      switch (e.type) {
        case SDL_QUIT:
          window_.requestQuit();
          done = true;
          break;
        case SDL_TEXTINPUT:
          if (text.size() + SDL_strlen(e.text.text) <= kMaxAnswer) text += e.text.text;
          break;
        case SDL_KEYDOWN:
          if (e.key.keysym.sym == SDLK_BACKSPACE) popUtf8(text);
          else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) result = text, done = true;
          else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) done = true;
          else if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
            char* clip = SDL_GetClipboardText();
            for (char* c = clip; c && *c; ++c)
              if (*c != '\n' && *c != '\r' && text.size() < kMaxAnswer) text += *c;
            SDL_free(clip);
          }
          break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          int mx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
          int my = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
          Vec2 p = window_.windowToScreen(mx, my);
          hover = kOk.contains(p.x, p.y) ? 0 : kCancel.contains(p.x, p.y) ? 1 : -1;
          if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) pressed = hover;
          if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
            if (pressed == 0 && hover == 0) result = text, done = true;
            if (pressed == 1 && hover == 1) done = true;
            pressed = -1;
          }
          break;
        }
        default: break;
      }
    }
    if (done) break;
    std::string shown = masked ? std::string(text.size(), '*') : text;
    if (masked) {
      // One star per character, not per byte.
      shown.clear();
      for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) shown += '*';
    }
    drawPrompt(caption, shown, ((SDL_GetTicks() - start) / 500) % 2 == 0, hover);
  }
  if (!wasTyping) SDL_StopTextInput();
  window_.markModal();
  return result;
}

}  // namespace voltea
