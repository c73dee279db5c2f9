#include "online/level_entry.h"

#include "editor/grid_level.h"
#include "menus/screen_map.h"
#include "online/level_list_controls.h"
#include "online/online_messages.h"
#include "online/server_answers.h"
#include "online/server_requests.h"
#include "online/spinner.h"
#include "online/upload.h"
#include "platform/engine/world.h"
#include "platform/services/text_layout.h"
#include "replay/watch.h"
#include "run/progress.h"
#include "shell/globals.h"
#include "storage/level_names.h"
#include "storage/library.h"
#include "storage/transport.h"

namespace voltea {

std::string deleteQuestion(const std::string& name) { return "Se borrará el nivel " + name + " de este equipo"; }

std::string authorRunPath(std::string_view levelId) { return "/alv/game/replays/" + std::string(levelId); }

std::optional<std::string> authorRunFile(std::string_view levelId) {
  if (!isServerLevelId(levelId)) return std::nullopt;
  return std::string(kDownloadsFolder) + "/" + std::string(levelId) + ".autor.replay";
}

void obj_nivelJugable::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("nivel", nivel);
  v.field("nivelId", nivelId);
  v.field("usuario", usuario);
  v.field("bajando_nivel", bajando_nivel);
  v.field("verificado", verificado);
  v.field("online", online);
  v.field("progreso", progreso);
  v.field("request", request_);
  v.field("runRequest", runRequest_);
}

void obj_nivelJugable::onCreate() {
  sprite = world().sprites().find("spr_obj_nivelJugable");
  updateVisibility();
}

// After paging has moved the entries.
void obj_nivelJugable::onEndStep() {
  updateVisibility();
  // Read once the entry has its name (the list names it after creating it).
  if (!online && !progressRead_ && !nivel.empty()) {
    progressRead_ = true;
    if (auto file = localLevelFile(nivel))
      if (auto record = userLevelProgress(world(), *file)) progreso = progressSummary(*record);
  }
}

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
    // Nothing is deleted without a yes.
    Dialogs* dialogs = world().services().dialogs;
    if (!dialogs || !dialogs->question(deleteQuestion(nivel))) return;
    scr_deleter(*files, nivel);
    if (grid) editor::removeGridLevelFile(*files, nivel);
    world().restartRoom();
    return;
  }
  if (toggleOn<obj_bn_ver>(world())) {
    if (!watchUserLevel(world(), nivel))
      if (Dialogs* d = world().services().dialogs) d->message(kNoReplayMessage);
    return;
  }
  g.thelevel = nivel;
  openScreen(world(), grid ? kGridPlayRoom : "roo_level");
}

void obj_nivelJugable::startDownload() {
  Http* http = world().services().http;
  auto key = downloadedLevelKey(nivelId);
  // An id that is not all digits never becomes a file name.
  if (!http || !key) return;
  globalsOf(world()).thelevel = *key;
  bajando_nivel = 1;
  showSpinner(world());
  // The body comes into memory: its file is written, scrambled, only once all of it has
  // arrived, so leaving the list before that leaves no file at all.
  request_ = http->get(levelPath(nivelId));
}

void obj_nivelJugable::onAsync(const HttpAnswer& answer) {
  Files* files = world().services().files;
  if (runRequest_ != 0 && answer.request == runRequest_) {
    runRequest_ = 0;
    // The author's run is kept only as sent whole; without it the level still plays.
    auto runFile = authorRunFile(nivelId);
    if (files && runFile && answer.status == 0 && !answer.body.empty()) files->write(*runFile, answer.body);
    openDownloaded();
    return;
  }
  if (request_ == 0 || answer.request != request_) return;
  request_ = 0;
  auto key = files && answer.status == 0 && isLevelBody(answer.body)
                 ? receiveDownloadedLevel(*files, nivelId, answer.body)
                 : std::nullopt;
  if (!key) {
    bajando_nivel = 0;
    removeSpinner(world());
    // The list stays usable: the player may try again.
    if (Dialogs* d = world().services().dialogs) d->message(messages::kDownloadFailed);
    return;
  }
  globalsOf(world()).thelevel = *key;
  // A run kept from an earlier download of the same id may be of another level.
  if (auto runFile = authorRunFile(nivelId); runFile && files->exists(*runFile)) files->remove(*runFile);
  Http* http = world().services().http;
  if (verificado && http) {
    runRequest_ = http->get(authorRunPath(nivelId));
    return;
  }
  openDownloaded();
}

void obj_nivelJugable::openDownloaded() {
  bajando_nivel = 0;
  removeSpinner(world());
  // With VER on, the list shows the author's winning run instead of playing the level.
  if (toggleOn<obj_bn_ver>(world())) {
    if (!watchAuthorRun(world(), globalsOf(world()).thelevel))
      if (Dialogs* d = world().services().dialogs) d->message(kNoReplayMessage);
    return;
  }
  openScreen(world(), "roo_level");
}

void obj_nivelJugable::onDraw(Renderer& r) {
  drawSelf(r);
  // The row's picture is 560 wide, centred on x, its arrow at the left end; the id stands at
  // its right end.
  constexpr double kHalfRow = 280, kPad = 12, kArrow = 40;
  TextStyle id;
  id.size = 14;
  id.align = TextAlign::Right;
  id.fill = Color::rgb(0x90F0FF);
  id.outlineWidth = 1;
  std::string idText = online && !nivelId.empty() ? "ID " + nivelId : "";
  double left = x - kHalfRow + kArrow;
  double right = idText.empty() ? x + kHalfRow - kPad : x + 262 - r.textWidth(idText, id.size) - kPad;
  double room = right - left;
  // Names and authors of twenty wide letters each: smaller type first, then the name and
  // author cut, never the verified mark.
  std::string mark = online && verificado ? "  Verificado" : "";
  std::string main = online ? nivel + " By " + usuario : nivel;
  TextStyle style;
  style.size = fittingSize(r, main + mark, 22, room, 14);
  style.align = TextAlign::Center;
  if (r.textWidth(main + mark, style.size) > room) main = cutToWidth(r, main, style.size, room - r.textWidth(mark, style.size));
  // Smaller type stays centred on the row.
  double rise = (progreso.empty() ? 14.0 : 20.0) * style.size / 22;
  r.drawText((left + right) / 2, y - rise, main + mark, style);
  if (!progreso.empty()) {
    TextStyle small;
    small.size = 13;
    small.align = TextAlign::Center;
    small.fill = Color::rgb(0xFFE45C);
    small.outlineWidth = 1;
    r.drawText(x, y + 4, progreso, small);
  }
  if (!idText.empty()) r.drawText(x + 262, y - 8, idText, id);
}

}  // namespace voltea
