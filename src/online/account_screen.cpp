#include "online/account_screen.h"

#include "menus/screen_map.h"
#include "online/login_state.h"
#include "online/server_requests.h"
#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

void AccountButton::onCreate() {
  MenuButton::onCreate();
  bool confirmed = globalsOf(world()).loggin == 1;
  if (confirmed != shownWhileConfirmed()) destroy();
}

void obj_bn_register::act() { openScreen(world(), "roo_register"); }
void obj_bn_login::act() { openScreen(world(), "roo_login"); }
void object359::act() { openScreen(world(), "room_olvido"); }

void obj_forgetusername::act() {
  if (Browser* b = world().services().browser) b->open(serverPage(paths::kChangeUserName));
}

void obj_unlinkAccount::act() {
  Files* files = world().services().files;
  if (!files || !isLinked(*files)) return;
  unlinkAccount(*files);
  openScreen(world(), "MENU_01");
}

}  // namespace voltea
