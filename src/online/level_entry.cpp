#include "online/level_entry.h"

#include "editor/grid_level.h"
#include "menus/screen_map.h"
#include "online/level_list_controls.h"
#include "online/server_requests.h"
#include "online/spinner.h"
#include "online/upload.h"
#include "platform/engine/world.h"
#include "shell/globals.h"
#include "storage/level_names.h"
#include "storage/library.h"
#include "storage/transport.h"

namespace voltea {

void obj_nivelJugable::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("nivel", nivel);
  v.field("nivelId", nivelId);
  v.field("usuario", usuario);
  v.field("bajando_nivel", bajando_nivel);
  v.field("online", online);
  v.field("request", request_);
}

void obj_nivelJugable::onCreate() {
  sprite = world().sprites().find("spr_obj_nivelJugable");
  updateVisibility();
}

// After paging has moved the entries.
void obj_nivelJugable::onEndStep() { updateVisibility(); }

void obj_nivelJugable::onMousePressed(MouseButton b) {
  if (b != MouseButton::Left || !visible || spinnerShown(world())) return;
  if (online) startDownload();
  else clickMine();
}

void obj_nivelJugable::clickMine() {
  Globals& g = globalsOf(world());
  Files* files = world().services().files;
  if (toggleOn<obj_reedit>(world())) {
    g.thelevel = nivel;
    g.toEdit = 1;
    openScreen(world(), "room_builder");
    return;
  }
  if (toggleOn<obj_bn_upload>(world())) {
    g.thelevel = nivel;
    world().create<subir_nivel>(-256, -256);
    return;
  }
  auto file = localLevelFile(nivel);
  // Grid editor levels have only their plain form; they play in a room of their own.
  bool grid = files && editor::isGridLevel(*files, nivel);
  if (!files || !file || (!files->exists(*file) && !grid)) return;
  if (toggleOn<obj_borrador>(world())) {
    scr_deleter(*files, nivel);
    if (grid) editor::removeGridLevelFile(*files, nivel);
    world().restartRoom();
    return;
  }
  g.thelevel = nivel;
  openScreen(world(), grid ? kGridPlayRoom : "roo_level");
}

void obj_nivelJugable::startDownload() {
  Http* http = world().services().http;
  auto key = downloadedLevelKey(nivelId);
  auto file = key ? levelFileOf(*key) : std::nullopt;
  // An id that is not all digits never becomes a file name.
  if (!http || !file) return;
  globalsOf(world()).thelevel = *key;
  bajando_nivel = 1;
  showSpinner(world());
  request_ = http->download(levelPath(nivelId), *file);
}

void obj_nivelJugable::onAsync(const HttpAnswer& answer) {
  if (request_ == 0 || answer.request != request_) return;
  // A failed download changes nothing: the spinner stays and the list stays blocked.
  if (answer.status != 0) return;
  request_ = 0;
  bajando_nivel = 0;
  Files* files = world().services().files;
  auto received = files ? files->read(answer.file) : std::nullopt;
  if (!received) return;
  auto key = receiveDownloadedLevel(*files, nivelId, *received);
  if (!key) return;
  globalsOf(world()).thelevel = *key;
  removeSpinner(world());
  openScreen(world(), "roo_level");
}

void obj_nivelJugable::onDraw(Renderer& r) {
  drawSelf(r);
  TextStyle style;
  style.size = 22;
  style.align = TextAlign::Center;
  std::string label = online ? nivel + " By " + usuario : nivel;
  r.drawText(x, y - 14, label, style);
  if (online && !nivelId.empty()) {
    TextStyle id;
    id.size = 14;
    id.align = TextAlign::Right;
    id.fill = Color::rgb(0x90F0FF);
    id.outlineWidth = 1;
    r.drawText(x + 262, y - 8, "ID " + nivelId, id);
  }
}

}  // namespace voltea
