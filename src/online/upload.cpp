/*
 * Uploads the current level as soon as the instance is created and tells the player the outcome.
 * onCreate goes through a chain of checks, shows the spinner and posts the form; onAsync picks out
 * the matching answer, marks the level file on success, removes the spinner and changes the
 * screen. The two share request_, the pending request, and file_, the level that was sent.
 */
#include "online/upload.h"

#include "menus/screen_map.h"
#include "online/login_state.h"
#include "online/online_messages.h"
#include "online/server_requests.h"
#include "online/spinner.h"
#include "platform/engine/world.h"
#include "replay/best_replays.h"
#include "replay/level_hash.h"
#include "shell/globals.h"
#include "storage/level_file.h"
#include "storage/level_line.h"
#include "storage/level_names.h"
#include "storage/transport.h"

namespace voltea {

// The run is looked up by the hash of the plain text recovered from `transport`, so it is tied to
// the text being sent. No stored run, or a finishFrame of 0 or less, gives "".
std::string winningRunField(const Files& files, std::string_view transport) {
  ReplayLevelId level;
  level.userPlain = levelTextFromTransport(transport);
  level.hash = replayLevelHash(level.userPlain);
  auto best = loadBestReplay(files, level, /*practice=*/false);
  if (!best || best->finishFrame <= 0) return "";
  return encodeLine(writeReplay(*best));
}

void subir_nivel::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("request", request_);
  v.field("file", file_);
}

void subir_nivel::say(const char* text) {
  if (Dialogs* d = world().services().dialogs) d->message(text);
}

// Each early return comes before the spinner and the post, so request_ stays 0 and onAsync ignores
// whatever arrives.
void subir_nivel::onCreate() {
  Globals& g = globalsOf(world());
  Files* files = world().services().files;
  Http* http = world().services().http;
  if (g.loggin == 0) return say("Tu cuenta no se ha cargado o no te has logueado");
  auto file = localLevelFile(g.thelevel);
  if (!files || !http || !file || !files->exists(*file)) return;
  auto flag = loadVerifiedFlag(*files, *file);
  if (!flag) return;
  if (*flag == kFlagSaved) return say("Este nivel no ha sido verificado");
  if (*flag == kFlagUploaded) return say("Ya subiste este nivel");
  if (*flag != kFlagVerified) return;
  auto ids = readLinkedIds(*files);
  auto content = loadTransportForm(*files, *file);
  // Without the ids or the level's lines there is nothing the server could store.
  if (!ids || !content) return say("Error al subir el nivel");
  showSpinner(world());
  // Kept for onAsync, because `thelevel` may name another level by the time the answer comes.
  file_ = *file;
  std::string form = formOf({{"levelname", g.thelevel},
                             {"contenido", *content},
                             {"accountID", ids->accountId},
                             {"userId", ids->userId},
                             {"orvant", "1"},
                             {"version", "13"}});
  // The server plays the winning run again and marks the level verified; without one the
  // level is stored as before.
  std::string run = winningRunField(*files, *content);
  // Without a run the form has no "replay" key at all, rather than an empty one.
  if (!run.empty()) form += "&" + formOf({{"replay", run}});
  request_ = http->post(paths::kUpload, form);
  if (WindowMode* window = world().services().window) window->setFullscreen(true);
}

void subir_nivel::onAsync(const HttpAnswer& answer) {
  if (request_ == 0 || answer.request != request_) return;
  // Cleared first, so a second answer with the same number is ignored.
  request_ = 0;
  // Marked uploaded only once the server has it: a refused or lost upload can be tried again.
  if (answer.status != 0) say(messages::kServerUnreachable);
  else if (answer.body == "1") {
    if (Files* files = world().services().files) markLevelUploaded(*files, file_);
    say("Su nivel se subio correctamente");
  } else if (answer.body == "-1") say("No puedes subir niveles si estas baneado");
  else if (answer.body == "-4") say("El juego esta desactualizado, por favor actualizelo para poder subir sus niveles");
  else if (answer.body == "-5") say("El servidor no pudo comprobar tu nivel");
  else say("Error al subir el nivel");
  removeSpinner(world());
  openScreen(world(), "roo_view_levels");
}

}  // namespace voltea
