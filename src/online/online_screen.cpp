/*
 * Gives the rooms in its table their heading and their way out by Escape. Each event looks up the
 * current room's name in the constant table and works from the matching row, so nothing is kept
 * between events. A room without a row draws nothing and ignores Escape. Drawing also reads two
 * globals, the search text and the login state, afresh each time.
 */
#include "online/online_screen.h"

#include <string>
#include <string_view>

#include "menus/screen_map.h"
#include "menus/screen_decor.h"
#include "platform/engine/world.h"
#include "platform/services/text_layout.h"
#include "shell/globals.h"

namespace voltea {

namespace {

// List titles start at y 8 with a size of 34, Form titles in a band 44 high from y 16.
enum class Layout { Form, List };

struct OnlineScreen {
  std::string_view room;
  const char* title;
  Color accent;
  const char* escapePressedTo;   // nullptr: Escape pressed does nothing here
  const char* escapeReleasedTo;  // the same for Escape released
  Layout layout;
  const char* help;              // a line under the title, or nullptr
  const char* helpWhenLinked;    // instead of `help` while the server confirms the account
};

constexpr Color kAccount = Color::rgb(0xC02040), kLists = Color::rgb(0x00B8E0),
                kNews = Color::rgb(0xD08A00), kCommunity = Color::rgb(0x7040E0);

// Room names must stay unique, as the lookup takes the first match. Only the account room leaves
// on the press of Escape; the three List rooms leave on its release.
constexpr OnlineScreen kScreens[] = {
    {"roo_acc", "CUENTA", kAccount, "MENU_01", nullptr, Layout::Form, "Vincula tu cuenta para subir tus niveles",
     "Tu cuenta está vinculada a este dispositivo"},
    {"roo_register", "REGISTRARSE", kAccount, nullptr, nullptr, Layout::Form,
     "Crea una cuenta en el servidor de niveles", nullptr},
    {"roo_login", "INICIAR SESIÓN", kAccount, nullptr, nullptr, Layout::Form, "Vincula este dispositivo a tu cuenta",
     nullptr},
    {"room_olvido", "CAMBIAR CONTRASEÑA", kAccount, nullptr, nullptr, Layout::Form,
     "Después tendrás que volver a iniciar sesión", nullptr},
    {"roo_view_levels", "My Levels:", kLists, nullptr, "MENU_EXTRAS", Layout::List, nullptr, nullptr},
    {"roo_online_levels", "Niveles Recientes:", kLists, nullptr, "MENU_EXTRAS", Layout::List, nullptr, nullptr},
    {"room_jugar_search", "Niveles Online: ", kLists, nullptr, "MENU_EXTRAS", Layout::List, nullptr, nullptr},
    {"room_search", "BUSCAR NIVELES", kLists, nullptr, nullptr, Layout::Form,
     "Escribe el nombre del nivel (solo letras) o su ID y pulsa BUSCAR", nullptr},
    {"roo_noticia", "NOTICIAS", kNews, nullptr, nullptr, Layout::Form, nullptr, nullptr},
    {"room_comunidad", "COMUNIDAD", kCommunity, nullptr, nullptr, Layout::Form, nullptr, nullptr},
    {"room_user_search", "BUSCAR JUGADORES", kLists, nullptr, nullptr, Layout::Form,
     "Pronto podrás buscar a otros jugadores", nullptr},
};

// Points into the constant table, so the result never dangles; nullptr means the room has no row,
// and callers must test for it.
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
  Globals& g = globalsOf(world());
  std::string title = s->title;
  // The text searched for completes the title, so its length is not bounded by the table.
  if (s->room == "room_jugar_search") title += g.logbuscar;
  TextStyle style;
  style.align = TextAlign::Center;
  style.outlineWidth = 3;
  style.outline = s->accent;
  // A list's first entry stands at y 80: its title keeps above it.
  bool list = s->layout == Layout::List;
  // Long titles (a search text) shrink so that they clear the back button.
  double width = titleWidth(world());
  style.size = fittingSize(r, title, list ? 34 : 44, width, 16);
  // Shrinking may not be enough for a long search text; what is still too wide at the chosen size
  // is cut.
  if (r.textWidth(title, style.size) > width) title = cutToWidth(r, title, style.size, width);
  // A shrunken Form title moves down by half the size it lost: 44 gives y 16, 30 gives y 23, so
  // its middle stays at 38.
  r.drawText(444.5, list ? 8 : 16 + (44 - style.size) / 2, title, style);
  // A row without a linked text keeps its usual help even when `loggin` is 1.
  const char* help = g.loggin == 1 && s->helpWhenLinked ? s->helpWhenLinked : s->help;
  if (!help) return;
  TextStyle line;
  line.size = 18;
  line.align = TextAlign::Center;
  line.fill = Color::rgb(0xB8C8FF);
  r.drawText(444.5, 100, help, line);
}

}  // namespace voltea
