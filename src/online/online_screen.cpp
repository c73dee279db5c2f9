#include "online/online_screen.h"

#include <string>
#include <string_view>

#include "menus/screen_map.h"
#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

namespace {

struct Line {
  double y;
  const char* text;
};

struct OnlineScreen {
  std::string_view room;
  const char* title;
  Color accent;
  const char* escapePressedTo;   // nullptr: Escape pressed does nothing here
  const char* escapeReleasedTo;  // the same for Escape released
  Line help[2];
};

constexpr Color kAccount = Color::rgb(0xC02040), kLists = Color::rgb(0x00B8E0),
                kNews = Color::rgb(0xD08A00), kCommunity = Color::rgb(0x7040E0);

constexpr OnlineScreen kScreens[] = {
    {"roo_acc", "CUENTA", kAccount, "MENU_01", nullptr,
     {{100, "Vincula tu cuenta para subir tus niveles"}, {0, nullptr}}},
    {"roo_register", "REGISTRARSE", kAccount, nullptr, nullptr,
     {{100, "Crea una cuenta en el servidor de niveles"}, {0, nullptr}}},
    {"roo_login", "INICIAR SESIÓN", kAccount, nullptr, nullptr,
     {{100, "Vincula este dispositivo a tu cuenta"}, {0, nullptr}}},
    {"room_olvido", "CAMBIAR CONTRASEÑA", kAccount, nullptr, nullptr,
     {{100, "Después tendrás que volver a iniciar sesión"}, {0, nullptr}}},
    {"roo_view_levels", "My Levels:", kLists, nullptr, "MENU_EXTRAS", {{0, nullptr}, {0, nullptr}}},
    {"roo_online_levels", "Niveles Recientes:", kLists, nullptr, "MENU_EXTRAS", {{0, nullptr}, {0, nullptr}}},
    {"room_jugar_search", "Niveles Online: ", kLists, nullptr, "MENU_EXTRAS", {{0, nullptr}, {0, nullptr}}},
    {"room_search", "BUSCAR NIVELES", kLists, nullptr, nullptr,
     {{100, "Escribe el nombre del nivel (solo letras) o su ID"}, {0, nullptr}}},
    {"roo_noticia", "NOTICIAS", kNews, nullptr, nullptr, {{0, nullptr}, {0, nullptr}}},
    {"room_comunidad", "COMUNIDAD", kCommunity, nullptr, nullptr, {{0, nullptr}, {0, nullptr}}},
    {"room_user_search", "BUSCAR JUGADORES", kLists, nullptr, nullptr,
     {{230, "Pronto podrás buscar a otros jugadores"}, {0, nullptr}}},
};

const OnlineScreen* screenOf(std::string_view room) {
  for (const OnlineScreen& s : kScreens)
    if (s.room == room) return &s;
  return nullptr;
}

}  // namespace

void obj_pantalla_online::onKeyPressed(Key key) {
  const OnlineScreen* s = screenOf(world().roomName());
  if (key == Key::Escape && s && s->escapePressedTo) openScreen(world(), s->escapePressedTo);
}

void obj_pantalla_online::onKeyReleased(Key key) {
  const OnlineScreen* s = screenOf(world().roomName());
  if (key == Key::Escape && s && s->escapeReleasedTo) openScreen(world(), s->escapeReleasedTo);
}

void obj_pantalla_online::onDraw(Renderer& r) {
  const OnlineScreen* s = screenOf(world().roomName());
  if (!s) return;
  std::string title = s->title;
  if (s->room == "room_jugar_search") title += globalsOf(world()).logbuscar;
  TextStyle style;
  style.size = title.size() > 18 ? 36 : 44;
  style.align = TextAlign::Center;
  style.outlineWidth = 3;
  style.outline = s->accent;
  r.drawText(444.5, 16 + (44 - style.size) / 2, title, style);
  for (const Line& line : s->help) {
    if (!line.text) continue;
    TextStyle help;
    help.size = 18;
    help.align = TextAlign::Center;
    help.fill = Color::rgb(0xB8C8FF);
    r.drawText(444.5, line.y, line.text, help);
  }
}

}  // namespace voltea
