/*
 * Draws the game's title and a hint, and starts the first level on a left release or on Space or
 * Enter; both handlers go through play(), which fills the globals before it changes room.
 */
#include "menus/placeholder_menu.h"

#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

void O_MENU_PROVISIONAL::play() {
  Globals& g = globalsOf(world());
  int level = world().rooms().find("R_NIVEL_01");
  // Leaving here keeps the globals as they were, so the menu simply stays.
  if (level < 0) return;
  g.save = 0;
  g.nivelentra = 1;
  g.levelxd = 1;
  world().gotoRoom(level);
}

void O_MENU_PROVISIONAL::onGlobalMouseReleased(MouseButton button) {
  if (button == MouseButton::Left) play();
}

void O_MENU_PROVISIONAL::onKeyPressed(Key key) {
  if (key == Key::Space || key == Key::Enter) play();
}

void O_MENU_PROVISIONAL::onDraw(Renderer& r) {
  TextStyle title;
  title.size = 72;
  title.align = TextAlign::Center;
  title.fill = Color::rgb(0x8080FF);
  r.drawText(444, 150, "VOLTEA", title);
  TextStyle line;
  line.size = 28;
  line.align = TextAlign::Center;
  r.drawText(444, 300, "Haz clic o pulsa Espacio para jugar", line);
}

void registerPlaceholderMenu(KindRegistry& kinds) { kinds.add<O_MENU_PROVISIONAL>(); }

}  // namespace voltea
