// The game's handling of what the level server answers. The first byte picks a screen, the
// rest is the answers it receives in order, split at "\n--\n": a recent or searched list
// (then the level of its first entry downloaded and played for a few frames), the login
// check's JSON, a log-in, register or password answer, the news.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "fuzz_game.h"
#include "online/login_state.h"
#include "storage/library.h"

using namespace voltea;

namespace {

struct Screen {
  fuzz::FuzzGame& fuzz;
  HeadlessGame& game;

  void open(const char* room) { fuzz.open(room); }
  bool click(const char* kind, int settle = 3) {
    Instance* inst = game.first(kind);
    if (!inst || !inst->visible) return false;
    game.click(inst->x, inst->y);
    game.step(settle);
    return true;
  }
  void type(const char* field, const std::string& text) {
    if (!click(field, 2)) return;
    game.input().typed = text;
    game.step();
  }
  // Plays the first listed level, when the list has one and its download is answered.
  void playFirstEntry() {
    if (!click("obj_nivelJugable", 3)) return;
    if (game.world().roomName() != "roo_level") return;
    game.tap(Key::Space);
    game.step(8);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::FuzzGame& fuzz = fuzz::FuzzGame::get();
  HeadlessGame& game = fuzz.fresh(fuzz::parts(data + 1, size - 1, 4));
  Screen s{fuzz, game};
  Files& files = fuzz.files();

  switch (data[0] % 6) {
    case 0:  // recent levels
      s.open("roo_online_levels");
      s.playFirstEntry();
      break;
    case 1:  // search: the check, the list, a level
      s.open("room_search");
      s.type("obj_buscar", "nivel");
      s.click("obj_control_buscar");
      if (game.world().roomName() == "room_jugar_search") {
        game.step(2);
        s.playFirstEntry();
      }
      break;
    case 2: {  // the login check of a linked account
      FUZZ_CHECK(linkAccount(files, LinkedIds{"123456", "42"}));
      s.open("MENU_01");
      game.step(3);
      FUZZ_CHECK(isLinked(files));  // an answer never unlinks
      break;
    }
    case 3: {  // log in
      s.open("roo_login");
      s.type("obj_logName", "player");
      s.type("obj_logPassword", "secret");
      s.click("obj_login_control");
      std::optional<LinkedIds> ids = readLinkedIds(files);
      FUZZ_CHECK(isLinked(files) == ids.has_value());
      if (ids) FUZZ_CHECK(isDecimalId(ids->accountId) && isDecimalId(ids->userId));
      break;
    }
    case 4:  // register, then change a password
      s.open("roo_register");
      s.type("obj_userName", "player");
      s.type("obj_password", "secret");
      s.type("obj_email", "player@voltea.example");
      s.click("obj_register_control");
      s.open("room_olvido");
      for (const char* field : {"obj_olvido3", "obj_olvido", "obj_olvido2"}) s.type(field, "x1");
      s.click("obj_olvido_control");
      break;
    default:  // the news
      s.open("roo_noticia");
      game.step(3);
      break;
  }
  if (std::getenv("VOLTEA_FUZZ_TRACE")) {  // where an input led: its requests and the last room
    for (const std::string& path : fuzz.http().paths) std::fprintf(stderr, "request %s\n", path.c_str());
    std::fprintf(stderr, "room %s\n", game.world().roomName().c_str());
  }
  return 0;
}
