// The upload of a verified level from My Levels, with every answer shown and the file marked.
#include "online/account_button.h"
#include "online/level_entry.h"
#include "online/level_list_controls.h"
#include "online/login_state.h"
#include "online/server_requests.h"
#include "online_fixture.h"
#include "platform/net/curl_http.h"
#include "storage/level_file.h"
#include "storage/scrambler.h"
#include "storage/transport.h"

namespace voltea::test {
namespace {

// Turns the upload toggle on and clicks the level's entry.
void uploadFromMyLevels(OnlineGame& g, const std::string& name, int settle = 3) {
  g.open("roo_view_levels");
  g.pressOn("obj_bn_upload", 1);
  // A fatal assertion inside a helper returns from the helper alone, so the calling test goes on
  // and its own expectations then fail as well.
  ASSERT_TRUE(g->world().first<obj_bn_upload>()->on());
  obj_nivelJugable* e = entryNamed(g, name);
  ASSERT_NE(e, nullptr);
  g->click(e->x, e->y);
  // The steps after the click are the time the upload gets to be answered. The default of three
  // covers the whole exchange, while a caller passing 1 stops while the loading sign is still up.
  g->step(settle);
}

// Logged in through the forms, with the menu's account button confirmed.
void linkedGame(OnlineGame& g, const std::string& user) {
  g.registerAndLogIn(user, "pw");
  g->stepUntil([&] { return g.globals().loggin == 1; }, 10);
  // The wait gives up after its limit without failing the test, so the login flag is checked again
  // here.
  ASSERT_EQ(g.globals().loggin, 1);
}

// Linked ids on disk are not enough to upload: the refusal depends on loggin, which stays 0
// because nothing here goes through the menu's confirmation.
TEST(Upload, NeedsTheAccountConfirmedOnTheMenu) {
  OnlineGame g;
  saveTestLevel(g.files(), "Mio");
  ASSERT_TRUE(markLevelVerified(g.files(), "Mio.cry") == RewriteResult::Written);
  // Linked but not confirmed: loggin stays 0.
  ASSERT_TRUE(linkAccount(g.files(), LinkedIds{"111111111111111", "1"}));
  uploadFromMyLevels(g, "Mio");
  EXPECT_EQ(g.lastMessage(), "Tu cuenta no se ha cargado o no te has logueado");
  // The refusal comes before any request is made, and the level keeps its verified flag for a
  // later try.
  EXPECT_TRUE(g->events("http").empty());
  EXPECT_EQ(*loadVerifiedFlag(g.files(), "Mio.cry"), kFlagVerified);
}

// Takes one level through its three states in order: unverified and refused, verified and sent,
// then uploaded and refused again. Each step relies on the flag the previous one left in the file.
TEST(Upload, AVerifiedLevelIsSentOnceAndMarkedUploaded) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("Sube");
  linkedGame(g, user);
  std::string name = OnlineGame::uniqueName("Subido ");
  saveTestLevel(g.files(), name);
  std::string file = name + ".cry";
  // The raw bytes are kept so that the refused upload can be shown to leave the whole file
  // untouched, not just its flag.
  std::string saved = *g.files().read(file);

  uploadFromMyLevels(g, name);
  EXPECT_EQ(g.lastMessage(), "Este nivel no ha sido verificado");
  EXPECT_EQ(*g.files().read(file), saved);

  ASSERT_TRUE(markLevelVerified(g.files(), file) == RewriteResult::Written);
  // The transport form is read before the upload, because the file is marked again once the server
  // answers. The copy on the server is later compared with this one.
  std::string sent = *loadTransportForm(g.files(), file);
  // A single step stops the game between the request and the handling of its answer, the one
  // moment when the loading sign and the old flag can be seen together.
  uploadFromMyLevels(g, name, /*settle=*/1);
  EXPECT_EQ(g->count("obj_loading"), 1);
  // Marked only once the server has it.
  EXPECT_EQ(*loadVerifiedFlag(g.files(), file), kFlagVerified);
  // Must be fatal, since back() on an empty list is undefined.
  ASSERT_FALSE(g->events("fullscreen").empty());
  EXPECT_EQ(g->events("fullscreen").back()["on"], true);
  g->step(3);
  EXPECT_EQ(g.lastMessage(), "Su nivel se subio correctamente");
  EXPECT_EQ(g.room(), "roo_view_levels");
  EXPECT_EQ(g->count("obj_loading"), 0);
  // The finished upload turns the toggle off, so every further upload has to press it again, as
  // the helper does.
  EXPECT_FALSE(g->world().first<obj_bn_upload>()->on());
  EXPECT_EQ(*loadVerifiedFlag(g.files(), file), kFlagUploaded);

  // The server holds the level under its name and author, as it was sent.
  std::string list = recentList();
  // Name and author together, closed by the bar that ends an entry, pick out this upload even if
  // another user has a level of the same name.
  std::string tail = ":" + name + ":" + user + "|";
  size_t at = list.find(tail);
  ASSERT_NE(at, std::string::npos) << list;
  size_t start = list.rfind('|', at);
  // The id lies between the previous bar and the colon before the name. In "5:A:u|12:B:v|" the
  // tail ":B:v|" is found at 8 and the bar before it at 5, so two characters from 6 give "12". The
  // first entry has no bar before it, so its id starts at 0.
  std::string id = list.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
  EXPECT_EQ(server().get("/alv/game/levels/" + id), sent);

  // The uploaded flag in the file now stops a second send of the same level.
  uploadFromMyLevels(g, name);
  EXPECT_EQ(g.lastMessage(), "Ya subiste este nivel");
}

TEST(Upload, ABannedUserIsToldSo) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("Baneado");
  linkedGame(g, user);
  // The ban comes after the login is confirmed, so the game still believes it may upload and the
  // refusal has to come from the server's answer.
  ASSERT_TRUE(server().admin("ban " + user));
  saveTestLevel(g.files(), "Prohibido");
  ASSERT_TRUE(markLevelVerified(g.files(), "Prohibido.cry") == RewriteResult::Written);
  uploadFromMyLevels(g, "Prohibido");
  EXPECT_EQ(g.lastMessage(), "No puedes subir niveles si estas baneado");
  // Refused, it is not uploaded: once unbanned the player tries again.
  EXPECT_EQ(*loadVerifiedFlag(g.files(), "Prohibido.cry"), kFlagVerified);
}

// Feeds canned answers to the game in place of a server. An answer the game does not know gets the
// same message as "-2", and after each of these answers the level stays verified and the player
// stays in the list.
TEST(Upload, EveryAnswerOfTheServerIsShown) {
  struct Case {
    const char* body;
    const char* message;  // "" for none
  } cases[] = {
      {"-2", "Error al subir el nivel"},
      {"-4", "El juego esta desactualizado, por favor actualizelo para poder subir sus niveles"},
      {"whatever", "Error al subir el nivel"},
  };
  for (const Case& c : cases) {
    // A new game for each case keeps the level's flag, the messages and the recorded posts of one
    // answer from leaking into the next.
    OnlineGame g(/*online=*/false);
    ScriptedHttp http;
    g->world().services().http = &http;
    ASSERT_TRUE(linkAccount(g.files(), LinkedIds{"123456789012345", "42"}));
    // The name holds characters with a meaning in a form body: a bare "+" reads as a space and a
    // bare "&" starts a new field.
    saveTestLevel(g.files(), "Nivel+1;&");
    ASSERT_TRUE(markLevelVerified(g.files(), "Nivel+1;&.cry") == RewriteResult::Written);
    std::string transport = *loadTransportForm(g.files(), "Nivel+1;&.cry");
    http.bodies.push_back(c.body);
    g.open("roo_view_levels");
    // No menu confirms the account in this test, so the flag is set by hand; at 0 the upload would
    // be refused before reaching the scripted answer.
    g.globals().loggin = 1;
    uploadFromMyLevels(g, "Nivel+1;&");
    EXPECT_EQ(g.lastMessage(), c.message) << c.body;
    EXPECT_EQ(g.room(), "roo_view_levels");
    EXPECT_EQ(g->count("obj_loading"), 0);
    ASSERT_EQ(http.posted.size(), 1u);
    // The body is compared as one string, so the order of the fields matters as well as their
    // values and their escaping.
    EXPECT_EQ(http.posted[0], formOf({{"levelname", "Nivel+1;&"},
                                      {"contenido", transport},
                                      {"accountID", "123456789012345"},
                                      {"userId", "42"},
                                      {"orvant", "1"},
                                      {"version", "13"}}));
    // The semicolon of the name must have been escaped, whatever formOf does to build the expected
    // text.
    EXPECT_EQ(http.posted[0].find(';'), std::string::npos);
    EXPECT_EQ(*loadVerifiedFlag(g.files(), "Nivel+1;&.cry"), kFlagVerified) << c.body;
  }
}

TEST(Upload, AnUploadWhileTheServerIsDownCanBeRetried) {
  OnlineGame g;
  linkedGame(g, OnlineGame::uniqueName("Reintenta"));
  std::string name = OnlineGame::uniqueName("Otra vez ");
  saveTestLevel(g.files(), name);
  std::string file = name + ".cry";
  ASSERT_TRUE(markLevelVerified(g.files(), file) == RewriteResult::Written);
  // Taken after the verified mark, so the comparison after the failure covers that mark along with
  // the rest of the file.
  std::string verified = *g.files().read(file);

  // Keeps the working connection so that it can be put back for the second attempt.
  Http* live = g->world().services().http;
  DeadServer down;
  CurlHttp unreachable(down.url(), g.files(), /*waitForAnswers=*/true);
  g->world().services().http = &unreachable;
  uploadFromMyLevels(g, name);
  EXPECT_EQ(g.lastMessage(), "No se pudo conectar con el servidor");
  EXPECT_EQ(*g.files().read(file), verified);
  EXPECT_EQ(g->count("obj_loading"), 0);
  EXPECT_EQ(g.room(), "roo_view_levels");

  // The server is back: the same level goes up without being beaten again.
  g->world().services().http = live;
  // The failure left the verified flag in place, so this attempt passes the same check as the
  // first and only the connection differs.
  uploadFromMyLevels(g, name);
  EXPECT_EQ(g.lastMessage(), "Su nivel se subio correctamente");
  EXPECT_EQ(*loadVerifiedFlag(g.files(), file), kFlagUploaded);
  EXPECT_NE(recentList().find(":" + name + ":"), std::string::npos);
}

}  // namespace
}  // namespace voltea::test
