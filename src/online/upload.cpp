#include "online/upload.h"

#include "menus/screen_map.h"
#include "online/login_state.h"
#include "online/server_requests.h"
#include "online/spinner.h"
#include "platform/engine/world.h"
#include "shell/globals.h"
#include "storage/level_file.h"
#include "storage/level_names.h"
#include "storage/transport.h"

namespace voltea {

void subir_nivel::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("request", request_);
}

void subir_nivel::say(const char* text) {
  if (Dialogs* d = world().services().dialogs) d->message(text);
}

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
  request_ = http->post(paths::kUpload, formOf({{"levelname", g.thelevel},
                                                {"contenido", *content},
                                                {"accountID", ids->accountId},
                                                {"userId", ids->userId},
                                                {"orvant", "1"},
                                                {"version", "13"}}));
  markLevelUploaded(*files, *file);
  if (WindowMode* window = world().services().window) window->setFullscreen(true);
}

void subir_nivel::onAsync(const HttpAnswer& answer) {
  if (request_ == 0 || answer.request != request_) return;
  // A request that fails on the way leaves the spinner and My Levels blocked.
  if (answer.status != 0) return;
  request_ = 0;
  if (answer.body == "1") say("Su nivel se subio correctamente");
  else if (answer.body == "-1") say("No puedes subir niveles si estas baneado");
  else if (answer.body == "-2") say("Error al subir el nivel");
  else if (answer.body == "-4") say("El juego esta desactualizado, por favor actualizelo para poder subir sus niveles");
  removeSpinner(world());
  openScreen(world(), "roo_view_levels");
}

}  // namespace voltea
