/*
 * Fills and scrolls the screens that list levels, from this device or from the server. When the
 * room starts, a list object either reads names from the library or starts a download whose answer
 * arrives in onAsync; both paths lead to buildList, which creates the entries and gives the page
 * buttons their count. The buttons scroll by moving the entries themselves, so the entries' y
 * values are the scroll position, and My Levels watches the y of its last entry to know when to
 * create more. The toggles just hold a 0 or 1 that toggleOn reads.
 */
#include "online/level_list_controls.h"

#include <set>

#include "online/level_entry.h"
#include "online/online_messages.h"
#include "online/server_answers.h"
#include "online/server_requests.h"
#include "online/spinner.h"
#include "platform/engine/kind_registry.h"
#include "shell/globals.h"
#include "storage/level_line.h"
#include "storage/library.h"

namespace voltea {

// ---- Toggles -------------------------------------------------------------------------------

void ModeToggle::fields(FieldVisitor& v) {
  Instance::fields(v);
  // Each toggle kind exposes the shared value under its own name, such as "borrar".
  v.field(variable(), value_);
}

void ModeToggle::onCreate() {
  if (sprite < 0) sprite = world().sprites().find("spr_" + kindInfo().name);
}

void ModeToggle::flip() {
  value_ = value_ == 1 ? 0 : 1;
  imageIndex = value_;
}

// A click brings both a press and a release; flipsOnPress picks which one counts, so one click
// flips once. obj_reedit flips on release, the other two on press.
void ModeToggle::onMousePressed(MouseButton b) {
  if (b == MouseButton::Left && flipsOnPress()) flip();
}

void ModeToggle::onMouseReleased(MouseButton b) {
  if (b == MouseButton::Left && !flipsOnPress()) flip();
}

// ---- Paging --------------------------------------------------------------------------------

void PageButton::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("cantidad", cantidad);
  v.field("held", held_);
}

void PageButton::onCreate() {
  // The fast buttons share the slow pair's sprites, so the sprite is chosen by direction, not by
  // kind name as in ModeToggle.
  sprite = world().sprites().find(bringsEarlier() ? "spr_obj_next_list" : "spr_obj_prev_list");
  // The fast pair shows the second frame.
  imageIndex = step() > 5 ? 1 : 0;
}

bool PageButton::pointerOver() const {
  double mx = world().mouseX(), my = world().mouseY();
  // The pointer is tested as a square one unit wide: at x 100 it spans 99.5 to 100.5.
  return world().overlapsRect(*this, Rect{mx - 0.5, my - 0.5, mx + 0.5, my + 0.5});
}

void PageButton::setHeld(bool held) {
  held_ = held;
  xscale = yscale = held ? 0.8 : 1;
}

void PageButton::onMousePressed(MouseButton b) {
  if (b == MouseButton::Left) setHeld(true);
}

void PageButton::onStep() {
  if (!held_) return;
  // Reading the button state here also catches a release outside the sprite. Sliding off ends the
  // hold, and coming back needs a new press.
  if (!world().input().button(MouseButton::Left).held || !pointerOver()) {
    setHeld(false);
    return;
  }
  page();
}

void PageButton::page() {
  // Five entries need no paging: at spacing 70 the fifth stands at 80 + 280 = 360, while a sixth
  // would stand at 430, below the bottom bound of 416.
  if (spinnerShown(world()) || cantidad <= 5) return;
  std::vector<obj_nivelJugable*> entries;
  // The tests below take the front entry as the top of the list and the back one as its end, so
  // they rely on forEach visiting entries in creation order.
  world().forEach<obj_nivelJugable>([&](obj_nivelJugable& e) { entries.push_back(&e); });
  if (entries.empty()) return;
  double move = 0;
  // The bound is tested before moving, so the list may pass it by less than one step.
  if (bringsEarlier() && entries.front()->y < obj_nivelJugable::kTop) move = step();
  // With step 20, a last entry at 417 still moves, to 397; one at 416 stays.
  if (!bringsEarlier() && entries.back()->y > obj_nivelJugable::kBottom) move = -step();
  for (obj_nivelJugable* e : entries) e->y += move;
}

// ---- Builders ------------------------------------------------------------------------------

void buildList(World& world, const std::vector<ListEntry>& items, double spacing, bool online, bool whole) {
  // The last kind is tested before the first, so a whole list of one item gets the last kind.
  for (size_t i = 0; i < items.size(); ++i) {
    // With more of the list to come, the last entry made is not the list's last.
    int kind = i + 1 == items.size() && whole ? obj_nivelJugableLast::kKindNumber
               : i == 0              ? obj_nivelJugableFirst::kKindNumber
                                     : obj_nivelJugable::kKindNumber;
    auto* entry = static_cast<obj_nivelJugable*>(
        world.create(kind, kScreenWidth / 2.0, obj_nivelJugable::kTop + spacing * static_cast<double>(i)));
    entry->nivelId = items[i].id;
    entry->nivel = items[i].name;
    entry->usuario = items[i].author;
    entry->verificado = items[i].verified;
    entry->online = online;
  }
  world.forEach<PageButton>([&](PageButton& p) { p.cantidad = static_cast<double>(items.size()); });
}

std::vector<std::string> listRecords(std::string_view body) {
  std::vector<std::string> records;
  auto lines = splitLines(body);
  // Only the first line is searched for records: "1:a:b|2:c:d|x" gives "1:a:b" and "2:c:d".
  std::string_view first = lines.empty() ? std::string_view{} : lines.front();
  for (size_t bar; records.size() < kMaxListRecords && (bar = first.find('|')) != std::string_view::npos;
       first.remove_prefix(bar + 1))
    records.emplace_back(first.substr(0, bar));
  return records;
}

ListEntry entryOfRecord(std::string_view record) {
  std::string parts[3];
  for (int i = 0; i < 3; ++i) {
    // The third field takes all that remains, colons included: "7:Luna:Ana:x" gives id "7", name
    // "Luna" and author "Ana:x". Fields that are absent stay empty.
    size_t colon = i < 2 ? record.find(':') : std::string_view::npos;
    parts[i] = std::string(record.substr(0, colon));
    record = colon == std::string_view::npos ? std::string_view{} : record.substr(colon + 1);
  }
  return ListEntry{parts[0], parts[1], parts[2]};
}

namespace {

// What an empty list says, once nothing is awaited.
void drawEmptyHint(World& world, Renderer& r, const char* text) {
  if (world.count<obj_nivelJugable>() > 0 || spinnerShown(world)) return;
  TextStyle style;
  style.size = 22;
  style.align = TextAlign::Center;
  style.fill = Color::rgb(0xB8C8FF);
  r.drawText(kScreenWidth / 2.0, 220, text, style);
}

}  // namespace

void obj_lista_mis_niveles::onDraw(Renderer& r) {
  drawEmptyHint(world(), r, "Aún no tienes niveles: crea uno en el editor");
}

void OnlineList::onDraw(Renderer& r) {
  // A request still waiting keeps the hint away, so an unanswered list is not called empty.
  if (request_ == 0) drawEmptyHint(world(), r, failed_ ? messages::kServerUnreachable : emptyText());
}

void obj_lista_mis_niveles::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("shown", shown_);
  v.field("total", total_);
}

void obj_lista_mis_niveles::onRoomStart() {
  Files* files = world().services().files;
  if (!files) return;
  ensureLibrary(*files);
  // The list, not the count, says which levels exist.
  LevelPage page = readLevelPage(*files, 0, kFirstPage);
  std::vector<ListEntry> items;
  // Moving the strings out leaves the size of page.names unchanged, and the lines below still
  // count with it.
  for (std::string& name : page.names) items.push_back(ListEntry{"", std::move(name), ""});
  buildList(world(), items, 60, false, page.names.size() == page.total);
  shown_ = static_cast<double>(page.names.size());
  total_ = static_cast<double>(page.total);
  // Replaces the count buildList gave, which covers just the entries made so far, with the whole
  // library's.
  world().forEach<PageButton>([&](PageButton& p) { p.cantidad = total_; });
  if (shown_ < total_) onEndStep();
}

void obj_lista_mis_niveles::onEndStep() {
  Files* files = world().services().files;
  if (!files || shown_ >= total_) return;
  obj_nivelJugable* last = nullptr;
  world().forEach<obj_nivelJugable>([&](obj_nivelJugable& e) { last = &e; });
  // More names are read once the last entry is within ten rows of the bottom bound, at y 1016 or
  // less. A first page of 50 ends at 80 + 60 * 49 = 3020, so nothing more is read until the player
  // scrolls.
  if (!last || last->y > obj_nivelJugable::kBottom + 60 * 10) return;
  LevelPage page = readLevelPage(*files, static_cast<size_t>(shown_), kMorePage);
  total_ = static_cast<double>(page.total);
  double y = last->y;
  for (size_t i = 0; i < page.names.size(); ++i) {
    // With 50 shown of 73, i = 22 gives 50 + 22 + 1 = 73, the last kind. The 60 added to y must
    // match the spacing onRoomStart passes to buildList.
    bool final = shown_ + static_cast<double>(i) + 1 >= total_;
    auto* entry = static_cast<obj_nivelJugable*>(world().create(
        final ? obj_nivelJugableLast::kKindNumber : obj_nivelJugable::kKindNumber, last->x, y += 60));
    entry->nivel = std::move(page.names[i]);
  }
  shown_ += static_cast<double>(page.names.size());
  // An empty page ends the loading; otherwise the same read would repeat every frame.
  if (page.names.empty()) total_ = shown_;
}

void OnlineList::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("request", request_);
  v.field("failed", failed_);
}

void OnlineList::onRoomStart() {
  Http* http = world().services().http;
  showSpinner(world());
  if (http) request_ = http->download(path(), copy());
}

void OnlineList::onAsync(const HttpAnswer& answer) {
  if (request_ == 0 || answer.request != request_) return;
  // Zero means nothing is awaited: later answers are ignored and onDraw may show its hint.
  request_ = 0;
  removeSpinner(world());
  Files* files = world().services().files;
  // The list is read from the downloaded copy, not from the answer, and only when the status is 0.
  auto body = files && answer.status == 0 ? files->read(copy()) : std::nullopt;
  if (!body) {
    // Said once; the screen then shows why it is empty.
    failed_ = true;
    if (Dialogs* d = world().services().dialogs) d->message(messages::kServerUnreachable);
    return;
  }
  std::vector<std::string> records = listRecords(*body);
  std::set<std::string> verified = verifiedLevelIds(*body);
  std::string rewritten;
  for (const std::string& r : records) rewritten += r + "\n";
  // The copy now holds one record per line, without the bars. Verified ids were taken from the
  // original body, because the rewritten copy keeps only the records.
  files->write(copy(), rewritten);
  std::vector<ListEntry> items;
  if (auto copyText = files->read(copy()))
    for (std::string_view line : splitLines(*copyText)) {
      items.push_back(entryOfRecord(line));
      items.back().verified = verified.count(items.back().id) > 0;
    }
  buildList(world(), items, 70, true);
}

std::string obj_lista_recientes::path() const { return recentListPath(); }
const char* obj_lista_busqueda::emptyText() const { return messages::kNoResults; }
std::string obj_lista_busqueda::path() const { return searchListPath(globalsOf(world()).logbuscar); }

}  // namespace voltea
