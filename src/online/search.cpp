#include "online/search.h"

#include "menus/screen_map.h"
#include "online/server_requests.h"
#include "online/spinner.h"
#include "online/text_field.h"
#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

void obj_control_buscar::fields(FieldVisitor& v) {
  MenuButton::fields(v);
  v.field("request", request_);
}

void obj_control_buscar::act() {
  // Either field starts it: the help line offers the name or the ID.
  auto* name = world().first<obj_buscar>();
  auto* id = world().first<obj_buscar_id>();
  Http* http = world().services().http;
  if (!http || !((name && name->ready()) || (id && id->ready()))) return;
  showSpinner(world());
  request_ = http->get(searchCheckPath(globalsOf(world()).logbuscar));
}

void obj_control_buscar::onAsync(const HttpAnswer& answer) {
  if (request_ == 0 || answer.request != request_) return;
  request_ = 0;
  removeSpinner(world());
  if (answer.status != 0) {
    if (Dialogs* d = world().services().dialogs) d->message("ERROR");
    return;
  }
  // "-1" finds nothing: the results keep the search text and say so, rather than falling
  // back to every level.
  openScreen(world(), "room_jugar_search");
}

}  // namespace voltea
