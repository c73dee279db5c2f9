// My Levels, the recent online levels, the search and the download of a level.
#include "online/level_entry.h"
#include "online/level_list_controls.h"
#include "online/text_field.h"
#include "online_fixture.h"
#include "storage/level_file.h"
#include "storage/library.h"
#include "storage/scrambler.h"
#include "storage/transport.h"

namespace voltea::test {
namespace {

// Keeps the order in which the world visits the entries, which the tests use as list order. The
// pointers belong to the world, so take the list again after a room has been opened anew.
std::vector<obj_nivelJugable*> entries(OnlineGame& g) {
  std::vector<obj_nivelJugable*> out;
  g->world().forEach<obj_nivelJugable>([&](obj_nivelJugable& e) { out.push_back(&e); });
  return out;
}

// Holds the left button over a paging button for `frames` frames, then lets go.
void holdPaging(OnlineGame& g, const std::string& kind, int frames) {
  // A failed assertion here ends only this helper and not the calling test.
  Instance* button = g->first(kind);
  ASSERT_NE(button, nullptr);
  g->press(button->x, button->y);
  g->step(frames);
  g->release(button->x, button->y);
  g->step();
}

// The smallest useful level: one floor record, so a test can see that it was really built by
// counting PISO_01e. The same text is compared with what a download leaves on disk.
std::string plainLevel() {
  LevelDraft d;
  d.width = 900;
  d.song = "GoodBye";
  d.records.push_back(LevelRecord{200, 300, 1, 1, 0, "obj_piso_01_e"});
  return levelText(d);
}

// Letters only, as the search field takes them.
std::string letterName(const std::string& stem) {
  std::string out = stem;
  // Digits map to 'a' to 'j', so 0 becomes 'a' and 7 becomes 'h'. Other characters become 'q',
  // which no digit maps to, so they can't be confused with one.
  for (char c : OnlineGame::uniqueName("")) out += c >= '0' && c <= '9' ? char('a' + (c - '0')) : 'q';
  return out;
}

// Seven entries start at 80 and lie 60 apart, which puts the last at 80 + 6 * 60 = 440, below the
// visible part. That one entry too many is what makes the list page.
TEST(MyLevels, EntriesFollowTheLibraryAndPageWithinTheirBounds) {
  OnlineGame g;
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) saveTestLevel(g.files(), name);
  g.open("roo_view_levels");
  auto list = entries(g);
  ASSERT_EQ(list.size(), 7u);
  EXPECT_TRUE(list.front()->isA<obj_nivelJugableFirst>());
  EXPECT_TRUE(list.back()->isA<obj_nivelJugableLast>());
  for (size_t i = 0; i < list.size(); ++i) EXPECT_DOUBLE_EQ(list[i]->y, 80 + 60.0 * i);
  EXPECT_FALSE(list.back()->visible);
  g->world().forEach<PageButton>([](PageButton& p) { EXPECT_EQ(p.cantidad, 7); });

  // Twenty frames are more than the movement needs, so the positions below are where the bound
  // stops the list. The last entry goes 440, 435, 430, 425, 420, 415, and the first moves by the
  // same 25, from 80 to 55.
  holdPaging(g, "obj_prev_list", 20);
  EXPECT_DOUBLE_EQ(list.back()->y, 415);  // tested before moving: 420 still moved
  EXPECT_DOUBLE_EQ(list.front()->y, 55);
  EXPECT_TRUE(list.back()->visible);
  EXPECT_FALSE(list.front()->visible);
  holdPaging(g, "obj_next_listS", 20);
  // Paging back carries the first entry past its starting place of 80 before the bound stops it.
  EXPECT_DOUBLE_EQ(list.front()->y, 95);
  // The entries move together, so their spacing survives paging both ways.
  EXPECT_DOUBLE_EQ(list[1]->y - list[0]->y, 60);
}

TEST(MyLevels, SixLevelsDoNotPageAndAnEmptyLibraryShowsNothing) {
  OnlineGame g;
  g.open("roo_view_levels");
  EXPECT_TRUE(entries(g).empty());
  // Opening the screen creates both library files when there are none, with a count of zero.
  EXPECT_EQ(*g.files().read("level_amount.txt"), "0");
  EXPECT_TRUE(g.files().exists("level_list.txt"));
  for (const char* name : {"A", "B", "C", "D", "E", "F"}) saveTestLevel(g.files(), name);
  g.open("roo_view_levels");
  holdPaging(g, "obj_prev_listS", 10);
  // The sixth entry starts at 80 + 5 * 60 = 380 and is visible there, so holding the button must
  // not move it.
  EXPECT_DOUBLE_EQ(entries(g).back()->y, 380);
  EXPECT_TRUE(entries(g).back()->visible);
}

TEST(MyLevels, AClickPlaysDeletesOrReEditsTheLevel) {
  OnlineGame g;
  saveTestLevel(g.files(), "Uno");
  saveTestLevel(g.files(), "Dos");
  // Puts a name in the library list without saving a level file, which makes an entry with nothing
  // to play. As it was added last, it is the one clicked first below.
  ASSERT_TRUE(addLevel(g.files(), "SinFichero"));
  g.open("roo_view_levels");

  // A level without its file does nothing.
  g.clickOn("obj_nivelJugableLast");
  EXPECT_EQ(g.room(), "roo_view_levels");

  g.pressOn("obj_borrador", 1);
  ASSERT_TRUE(g->world().first<obj_borrador>()->on());
  // "No" (or no answer at all) leaves every file as it was.
  auto before = folderBytes(g.dir());
  obj_nivelJugable* dos = entryNamed(g, "Dos");
  // The reply is set before the click, because the question is asked while the click is handled.
  g->answer(DialogAnswer{DialogAnswer::Kind::No, ""});
  g->click(dos->x, dos->y);
  g->step(3);
  EXPECT_EQ(folderBytes(g.dir()), before);
  ASSERT_EQ(g->events("question").size(), 1u);
  EXPECT_EQ(g->events("question")[0]["text"], "Se borrará el nivel Dos de este equipo");
  g->answer(DialogAnswer{DialogAnswer::Kind::Yes, ""});
  // The entry pointer still holds, since "No" left the screen as it was. After "Yes" the room is
  // opened anew, so the entries are looked up again below.
  g->click(dos->x, dos->y);
  g->step(3);
  EXPECT_FALSE(g.files().exists("Dos.cry"));
  // The other names keep their order, and the one without a file stays listed.
  EXPECT_EQ(readLevelList(g.files()), (std::vector<std::string>{"Uno", "SinFichero"}));
  EXPECT_EQ(entries(g).size(), 2u);
  EXPECT_FALSE(g->world().first<obj_borrador>()->on());  // the screen opened anew

  g.clickOn("obj_nivelJugableFirst");
  EXPECT_EQ(g.globals().thelevel, "Uno");
  EXPECT_EQ(g.room(), "roo_level");
  EXPECT_GT(g->count("PISO_01e"), 0);
}

// Re-edit is switched on first and upload after it, so both could claim the click. Re-edit must
// win, and the lack of any request shows that upload did not start as well.
TEST(MyLevels, ReEditOpensTheEditorBeforeAnyUpload) {
  OnlineGame g;
  saveTestLevel(g.files(), "Editame");
  g.open("roo_view_levels");
  g.clickOn("obj_reedit", 2);
  g.pressOn("obj_bn_upload", 1);
  // A library of one level shows its single entry as the last one, so it is found under this kind.
  g.clickOn("obj_nivelJugableLast", 2);
  EXPECT_EQ(g.room(), "room_builder");
  EXPECT_EQ(g.globals().thelevel, "Editame");
  EXPECT_TRUE(g->events("http").empty());
  EXPECT_TRUE(g->events("message").empty());
}

// A record counts only once its bar has arrived, so "tail" is dropped as cut off and "-1" gives no
// record. The record after a line break is not counted either.
TEST(OnlineLists, RecordsEndWithABar) {
  struct Case {
    const char* body;
    size_t records;
  } cases[] = {{"", 0}, {"-1", 0}, {"1:a:b|", 1}, {"1:a:b|2:c:d|tail", 2}, {"1:a:b|2:c:d|\n3:e:f|", 2}};
  for (const Case& c : cases) EXPECT_EQ(listRecords(c.body).size(), c.records) << c.body;
  // A flood of records (a hostile or broken server) is cut at the cap, the first kept.
  std::string flood;
  for (int i = 0; i < 200000; ++i) flood += std::to_string(i) + ":n:a|";
  auto kept = listRecords(flood);
  ASSERT_EQ(kept.size(), kMaxListRecords);
  EXPECT_EQ(kept.front(), "0:n:a");
  ListEntry e = entryOfRecord("12:Mi nivel:Ana");
  EXPECT_EQ(e.id, "12");
  EXPECT_EQ(e.name, "Mi nivel");
  EXPECT_EQ(e.author, "Ana");
  // A record with too few fields gives empty text for the missing ones.
  EXPECT_EQ(entryOfRecord("5").name, "");
}

TEST(OnlineLists, TheRecentListDownloadsAndPlaysALevel) {
  ServerAccount author = serverAccount("Autor");
  std::string name = OnlineGame::uniqueName("Nivel ");
  // The upload must come before the room is opened, because that is when the list is asked for.
  // The server answers "1" to a level it took.
  ASSERT_EQ(uploadDirect(author, name, transportForm(plainLevel())), "1");
  OnlineGame g;
  g.open("roo_online_levels");
  g->step(2);
  EXPECT_EQ(g->count("obj_loading"), 0);
  obj_nivelJugable* entry = entryNamed(g, name);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->usuario, author.user);
  std::string copy = *g.files().read("online_levels.php");
  // The copy on disk holds each record as id:name:author with a line break right after the author.
  EXPECT_NE(copy.find(entry->nivelId + ":" + name + ":" + author.user + "\n"), std::string::npos);
  auto list = entries(g);
  // Online entries lie 70 apart, not 60 as in My Levels.
  for (size_t i = 0; i < list.size(); ++i) EXPECT_DOUBLE_EQ(list[i]->y, 80 + 70.0 * i);

  // Entries at the top of the list are visible.
  ASSERT_TRUE(entry->visible);
  // The id is copied out because the entry goes away with its room when the level opens.
  std::string id = entry->nivelId;
  g->click(entry->x, entry->y);
  g->step(3);
  EXPECT_EQ(g.globals().thelevel, "downloads/" + id);
  EXPECT_EQ(g.room(), "roo_level");
  // The level travels in transport form and is stored scrambled, so reading it back must give the
  // text that was uploaded.
  EXPECT_EQ(readScrambled(g.files(), "downloads/" + id + ".cry"), plainLevel());
  EXPECT_FALSE(g.files().exists(id + ".cry"));
  // A downloaded level stays under downloads/ and is not added to the library, so My Levels won't
  // list it.
  EXPECT_TRUE(readLevelList(g.files()).empty());
  EXPECT_GT(g->count("PISO_01e"), 0);
}

// The id becomes part of a path. "../level_list" would give downloads/../level_list.cry, outside
// the downloads folder, so the click must end before any request is made.
TEST(OnlineLists, AnIdThatIsNotAllDigitsNeverBecomesAFile) {
  OnlineGame g;
  g.open("roo_view_levels");
  auto* e = g->world().create<obj_nivelJugable>(444, 200);
  e->online = true;
  e->nivelId = "../level_list";
  g->click(444, 200);
  g->step(3);
  EXPECT_TRUE(g->events("http").empty());
  EXPECT_EQ(g.room(), "roo_view_levels");
  EXPECT_EQ(e->bajando_nivel, 0);
}

TEST(OnlineLists, AFailedListSaysSoOnceAndLeavesTheScreenUsable) {
  OnlineGame g(/*online=*/false);
  g.open("roo_online_levels");
  g->step(10);
  // Ten frames pass with one message, so the failure is not reported again in each frame. The same
  // text stays drawn on the screen in place of the list.
  EXPECT_EQ(g.messages(), std::vector<std::string>{"No se pudo conectar con el servidor"});
  EXPECT_EQ(g->count("obj_loading"), 0);
  EXPECT_TRUE(entries(g).empty());
  EXPECT_TRUE(drawn(g->world(), "No se pudo conectar con el servidor"));
  g->tap(Key::Escape);
  g->step(2);
  EXPECT_EQ(g.room(), "MENU_EXTRAS");
}

// A list of one level, id 77, whose download the test answers itself.
obj_nivelJugable* heldListEntry(OnlineGame& g, HeldHttp& http) {
  // The held client keeps each request open until the test answers it. The list request is ended
  // first and the list file is then written by hand, before the step in which the room builds its
  // entries from it.
  g->world().services().http = &http;
  g.open("roo_online_levels");
  http.answer("");
  EXPECT_TRUE(g.files().write("online_levels.php", "77:Lejano:Ana|"));
  g->step(2);
  obj_nivelJugable* e = entryNamed(g, "Lejano");
  // Callers must check for null, as the click below needs an entry.
  if (!e) return nullptr;
  g->click(e->x, e->y);
  g->step(2);
  EXPECT_EQ(http.requests.back().path, "/alv/game/levels/77");
  EXPECT_EQ(e->bajando_nivel, 1);
  return e;
}

TEST(OnlineLists, ADownloadThatFailsOrIsNoLevelWritesNothingAndCanBeTriedAgain) {
  for (const char* body : {"", "garbage", "-1", "MQ==;MjAw;abc!"}) {
    OnlineGame g(/*online=*/false);
    HeldHttp http;
    obj_nivelJugable* e = heldListEntry(g, http);
    ASSERT_NE(e, nullptr);
    // The empty body comes with -1, a failed request. The others come with 0, a completed request
    // whose body is not a level. Both must end in the same message and the same usable list.
    http.answer(body, *body ? 0 : -1);
    g->step(2);
    EXPECT_EQ(g.lastMessage(), "No se pudo descargar el nivel") << body;
    EXPECT_EQ(g.room(), "roo_online_levels");
    EXPECT_EQ(g->count("obj_loading"), 0);
    EXPECT_EQ(e->bajando_nivel, 0);
    EXPECT_FALSE(g.files().exists("downloads/77.cry")) << body;
    // The list takes clicks again.
    g->click(e->x, e->y);
    g->step(2);
    // The three requests are the list, the failed download and the second try, so the second click
    // really asked the server again.
    EXPECT_EQ(http.requests.size(), 3u);
    http.answer(transportForm(plainLevel()));
    g->step(2);
    EXPECT_EQ(g.room(), "roo_level");
    EXPECT_EQ(readScrambled(g.files(), "downloads/77.cry"), plainLevel());
  }
}

TEST(OnlineLists, LeavingTheListMidDownloadLeavesNoFile) {
  OnlineGame g(/*online=*/false);
  HeldHttp http;
  ASSERT_NE(heldListEntry(g, http), nullptr);
  g->tap(Key::Escape);
  g->step(2);
  ASSERT_EQ(g.room(), "MENU_EXTRAS");
  // A good level arrives after its list has been left. It must be dropped, not written or opened
  // in the room the player is now in.
  http.answer(transportForm(plainLevel()));
  g->step(2);
  EXPECT_FALSE(g.files().exists("downloads/77.cry"));
  EXPECT_TRUE(g.files().list("downloads").empty());
}

// The search must use exactly the text the field kept, so the level's name is made of letters
// alone.
TEST(Search, FindsLevelsByNameAndSaysWhenNothingMatches) {
  ServerAccount author = serverAccount("Buscador");
  std::string name = letterName("Cometa");
  ASSERT_EQ(uploadDirect(author, name, transportForm(plainLevel())), "1");
  OnlineGame g;
  g.open("room_search");
  // Nothing is sent until a field is ready.
  g.pressOn("obj_control_buscar");
  EXPECT_TRUE(g->events("http").empty());

  g.typeInto("obj_buscar", name + " 7");
  // The field drops the space and the digit, which leaves the uploaded name.
  EXPECT_EQ(g.globals().logbuscar, name);
  g.pressOn("obj_control_buscar", 4);
  EXPECT_EQ(g.room(), "room_jugar_search");
  g->step(2);
  ASSERT_EQ(entries(g).size(), 1u);
  EXPECT_EQ(entries(g).front()->nivel, name);
  EXPECT_EQ(entries(g).front()->usuario, author.user);
  EXPECT_TRUE(g.files().exists("search.php"));

  // No match: the results say so and keep the text, rather than listing every level.
  g.open("room_search");
  g.typeInto("obj_buscar", "Zzqqxxnadie");
  g.pressOn("obj_control_buscar", 4);
  EXPECT_EQ(g.room(), "room_jugar_search");
  EXPECT_EQ(g.globals().logbuscar, "Zzqqxxnadie");
  g->step(2);
  EXPECT_TRUE(entries(g).empty());
  EXPECT_TRUE(drawn(g->world(), "Sin resultados"));
  EXPECT_TRUE(drawn(g->world(), "Niveles Online: Zzqqxxnadie"));
}

// The id field keeps digits only, so "12ab" becomes "12". It fills the same global as the name
// field, so either one is enough to search.
TEST(Search, TheIdFieldAloneSearchesAsTheHelpLineSays) {
  OnlineGame g;
  g.open("room_search");
  g.typeInto("obj_buscar_id", "12ab");
  EXPECT_EQ(g.globals().logbuscar, "12");
  g.pressOn("obj_control_buscar", 4);
  EXPECT_EQ(g.room(), "room_jugar_search");
  EXPECT_FALSE(g->events("http").empty());
}

TEST(Search, AFailedCheckSaysError) {
  OnlineGame g(/*online=*/false);
  g.open("room_search");
  g.typeInto("obj_buscar", "algo");
  g.pressOn("obj_control_buscar");
  EXPECT_EQ(g.lastMessage(), "ERROR");
  // A failed check keeps the player on the search screen, where the results room would have
  // nothing to show.
  EXPECT_EQ(g.room(), "room_search");
}

}  // namespace
}  // namespace voltea::test
