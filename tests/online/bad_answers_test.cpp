// Servers that answer garbage, nothing, far too much, or never: one clear message, nothing
// linked or written, and frames that go on while a request is out.
#include "online/account_button.h"
#include "online/login_state.h"
#include "online/server_answers.h"
#include "online_fixture.h"
#include "platform/net/curl_http.h"

namespace voltea::test {
namespace {

using Mode = FaultyServer::Mode;

// Gives SCOPED_TRACE a readable label, so a failed expectation inside the loop tells which server
// mode was running.
const char* nameOf(Mode m) {
  switch (m) {
    case Mode::Garbage: return "garbage";
    case Mode::Empty: return "empty";
    case Mode::Huge: return "10 MB";
    case Mode::Silent: return "silent";
  }
  return "?";
}

// One game goes through both halves for each mode: a log-in that fails, then a login check that
// fails on a linked device. The one-second limit is what ends the silent case, so that each
// request gives up instead of hanging the test.
TEST(BadAnswers, LogInAndTheLoginCheckSurviveEveryFaultyServer) {
  for (Mode mode : {Mode::Garbage, Mode::Empty, Mode::Huge, Mode::Silent}) {
    SCOPED_TRACE(nameOf(mode));
    FaultyServer faulty(mode);
    OnlineGame g(/*online=*/false);
    CurlHttp http(faulty.url(), g.files(), /*waitForAnswers=*/true, /*timeoutSeconds=*/1);
    // The client takes the place of the fixture's offline one before a room is opened, so the
    // requests of the rooms below go to the faulty server.
    g->world().services().http = &http;

    g.open("roo_login");
    g.typeInto("obj_logName", "ana");
    g.typeInto("obj_logPassword", "pw");
    g.clickOn("obj_login_control");
    EXPECT_EQ(g.messages(), std::vector<std::string>{"Error"});
    EXPECT_EQ(g.room(), "roo_login");
    EXPECT_EQ(g->count("obj_loading"), 0);
    // These are the files of a linked device. One left behind by a failed log-in would make the
    // device look linked.
    for (const char* name : {"logged.txt", "accountId.cry", "userId.cry"}) EXPECT_FALSE(g.files().exists(name));

    // A linked device whose check gets no proper answer stays linked and may ask again.
    ASSERT_TRUE(linkAccount(g.files(), LinkedIds{"123456789012345", "42"}));
    g.open("MENU_01");
    g->step(2);
    auto* button = g->world().first<obj_bn_loged>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->unreachable());
    EXPECT_EQ(g.globals().loggin, 0);
    EXPECT_TRUE(g.files().exists("logged.txt"));
    // The one message is still the "Error" of the log-in, so the failed check added none of its
    // own.
    EXPECT_EQ(g.messages().size(), 1u);
  }
}

TEST(BadAnswers, AnOversizedListIsRefusedAndWritesNoCopy) {
  FaultyServer faulty(Mode::Huge);
  OnlineGame g(/*online=*/false);
  CurlHttp http(faulty.url(), g.files(), /*waitForAnswers=*/true, /*timeoutSeconds=*/5);
  g->world().services().http = &http;
  g.open("roo_online_levels");
  g->step(2);
  // The player sees the same text as when the list's server can't be reached.
  EXPECT_EQ(g.messages(), std::vector<std::string>{"No se pudo conectar con el servidor"});
  EXPECT_FALSE(g.files().exists("online_levels.php"));
}

TEST(BadAnswers, FramesGoOnWhileAServerKeepsSilent) {
  FaultyServer faulty(Mode::Silent);
  OnlineGame g(/*online=*/false);
  // As in the windowed game: answers are collected when they come, never waited for.
  CurlHttp http(faulty.url(), g.files(), /*waitForAnswers=*/false, /*timeoutSeconds=*/30);
  g->world().services().http = &http;
  ASSERT_TRUE(linkAccount(g.files(), LinkedIds{"123456789012345", "42"}));
  g.open("MENU_01");
  auto* button = g->world().first<obj_bn_loged>();
  ASSERT_NE(button, nullptr);
  double angle = button->angle;
  g->step(10);
  EXPECT_EQ(http.pending(), 1);
  // Ten frames turn the button by 30, which is 3 a frame, so it was animated in each of them while
  // the request was still pending.
  EXPECT_NEAR(button->angle, angle - 30, 1e-9);
  EXPECT_FALSE(button->unreachable());
}

// Only a bare -1, with or without a line break after it, means that the login ended. "-12" begins
// the same way but must stay unreadable, or a prefix test would log the device out.
TEST(BadAnswers, AnswersAreReadAsTheServerMeansThem) {
  struct Case {
    const char* body;
    LoginCheckAnswer::Kind kind;
    const char* name;
  } checks[] = {
      {R"({"userName":"Peña"})", LoginCheckAnswer::Kind::Confirmed, "Peña"},
      {R"({"userName":12})", LoginCheckAnswer::Kind::Confirmed, "12"},
      {"-1", LoginCheckAnswer::Kind::Ended, ""},
      {"-1\n", LoginCheckAnswer::Kind::Ended, ""},
      {"", LoginCheckAnswer::Kind::Unreadable, ""},
      {"{}", LoginCheckAnswer::Kind::Unreadable, ""},
      {"[\"userName\"]", LoginCheckAnswer::Kind::Unreadable, ""},
      {"<html>", LoginCheckAnswer::Kind::Unreadable, ""},
      {"-12", LoginCheckAnswer::Kind::Unreadable, ""},
  };
  for (const Case& c : checks) {
    LoginCheckAnswer a = readLoginCheck(c.body);
    EXPECT_EQ(a.kind, c.kind) << c.body;
    EXPECT_EQ(a.userName, c.name) << c.body;
  }
  // "1", "200", "2", "0", "1": flag, width, count, music type, song.
  std::string header = "MQ==;MjAw;MA==;MA==;MQ==";
  EXPECT_TRUE(isLevelBody(header));
  EXPECT_TRUE(isLevelBody(header + ";"));
  // The refused bodies are nothing, an error code, two of the five fields, a whole header followed
  // by a field with a character outside base64, and a header whose first field is not the good
  // one.
  for (std::string bad : {std::string(), std::string("-1"), std::string("MQ==;MjAw"), header + ";a!",
                          std::string("YQ==;MjAw;MA==;MA==;MQ==")})
    EXPECT_FALSE(isLevelBody(bad)) << bad;
}

}  // namespace
}  // namespace voltea::test
