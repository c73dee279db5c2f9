#include "online/account_screen.h"

#include <string>

#include "menus/screen_map.h"
#include "online/login_state.h"
#include "online/server_requests.h"
#include "platform/engine/world.h"
#include "shell/globals.h"
#include "storage/library.h"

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
  Browser* browser = world().services().browser;
  Http* http = world().services().http;
  std::string page = http ? serverPage(http->baseUrl(), paths::kChangeUserName) : "";
  if (browser && !page.empty()) browser->open(page);
}

std::string unlinkQuestion(size_t levels) {
  return "Se borrarán tus " + std::to_string(levels) + " niveles de este equipo";
}

void obj_unlinkAccount::act() {
  World& w = world();
  Files* files = w.services().files;
  Dialogs* dialogs = w.services().dialogs;
  if (!files || !isLinked(*files)) return;
  // Unlinking deletes the player's levels: nothing happens without a yes.
  if (!dialogs || !dialogs->question(unlinkQuestion(readLevelList(*files).size()))) return;
  // The session ends on the server too. Its answer is not awaited: the device is unlinked
  // whether or not the server can be reached.
  if (auto ids = readLinkedIds(*files); ids && w.services().http)
    w.services().http->post(paths::kLogout, logoutForm(ids->accountId, ids->userId));
  unlinkAccount(*files);
  openScreen(w, "MENU_01");
}

}  // namespace voltea
