// Register, log in, the login check on the account button, changing the password and
// unlinking, against a real level server; and the login-state files.
#include <sys/stat.h>

#include "online/account_button.h"
#include "online/login_state.h"
#include "online/server_requests.h"
#include "online/text_field.h"
#include "online_fixture.h"
#include "platform/headless/state_dump.h"
#include "storage/level_line.h"
#include "storage/library.h"
#include "storage/scrambler.h"

namespace voltea::test {
namespace {

namespace fs = std::filesystem;

obj_bn_loged* waitForConfirmation(OnlineGame& g) {
  g->stepUntil([&] { auto* b = g->world().first<obj_bn_loged>(); return b && b->confirmed(); }, 10);
  return g->world().first<obj_bn_loged>();
}

TEST(Accounts, RegisterAnswersAreShownAndTheScreenStays) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("Reg");
  g.open("roo_register");
  g.typeInto("obj_userName", user);
  g.typeInto("obj_password", "pw");
  g.typeInto("obj_email", "r@voltea.example");
  g.clickOn("obj_register_control");
  EXPECT_EQ(g.lastMessage(), "Felicidades, su cuenta fue creada correctamente");
  g.clickOn("obj_register_control");
  EXPECT_EQ(g.lastMessage(), "Esta cuenta ya existe!");
  // A field once ready stays ready: cleared, it sends the empty e-mail.
  g.clickOn("obj_email", 1);
  for (int i = 0; i < 20; ++i) g->tap(Key::Backspace), g->step();
  EXPECT_EQ(g.globals().cuenta, "");
  g.clickOn("obj_register_control");
  EXPECT_EQ(g.lastMessage(), "Ingresa tu correo electronico");
  EXPECT_EQ(g.room(), "roo_register");
  EXPECT_FALSE(g.files().exists("logged.txt"));
  EXPECT_EQ(g->count("obj_loading"), 0);
}

TEST(Accounts, NothingIsSentUntilEveryFieldIsReady) {
  OnlineGame g;
  g.open("roo_login");
  g.typeInto("obj_logName", "Nadie");
  g.clickOn("obj_login_control");
  EXPECT_TRUE(g->events("http").empty());
  EXPECT_EQ(g->count("obj_loading"), 0);
}

TEST(Accounts, FailedRequestsShowTheirMessages) {
  OnlineGame g(/*online=*/false);
  g.open("roo_register");
  g.typeInto("obj_userName", "a");
  g.typeInto("obj_password", "b");
  g.typeInto("obj_email", "c");
  g.clickOn("obj_register_control");
  EXPECT_EQ(g.lastMessage(), "ERROR");
  g.open("roo_login");
  g.typeInto("obj_logName", "a");
  g.typeInto("obj_logPassword", "b");
  g.clickOn("obj_login_control");
  EXPECT_EQ(g.lastMessage(), "Error");
  g.open("room_olvido");
  g.typeInto("obj_olvido3", "a");
  g.typeInto("obj_olvido", "b");
  g.typeInto("obj_olvido2", "c");
  g.clickOn("obj_olvido_control");
  EXPECT_EQ(g.lastMessage(), "ERROR");
  EXPECT_EQ(g->count("obj_loading"), 0);
}

TEST(Accounts, LogInLinksTheDeviceWithPrivateScrambledFiles) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("Log");
  // Characters that a raw form would mangle.
  std::string password = "a+b&c=d %e";
  g.registerAndLogIn(user, password);

  for (const char* name : {"logged.txt", "accountId.cry", "userId.cry"}) {
    struct stat st {};
    ASSERT_EQ(::stat((g.dir() / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
  EXPECT_FALSE(g.files().exists("accountId.txt"));
  auto ids = readLinkedIds(g.files());
  ASSERT_TRUE(ids);
  EXPECT_EQ(ids->accountId.size(), 15u);
  // At rest the file is neither the id nor its Base64 form.
  std::string atRest = *g.files().read("accountId.cry");
  EXPECT_EQ(atRest.find(ids->accountId), std::string::npos);
  EXPECT_EQ(atRest.find(encodeLine(ids->accountId)), std::string::npos);
  EXPECT_EQ(decodeLine(splitLines(*readScrambled(g.files(), "accountId.cry")).front()), ids->accountId);

  // The main menu's account button confirms the link and shows the name.
  obj_bn_loged* button = waitForConfirmation(g);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->confirmed());
  EXPECT_EQ(button->userName(), user);
  EXPECT_EQ(g.globals().loggin, 1);
  // The session number goes back as the digits it came as (a number in exponent form would
  // not match the server's session).
  EXPECT_EQ(loginCheckPath(ids->accountId, ids->userId), "/?accountID=" + ids->accountId + "&userID=" + ids->userId);
  EXPECT_NE(server().get(loginCheckPath(ids->accountId, ids->userId)).find(user), std::string::npos);
  // A press on the confirmed button opens the account screen.
  g.pressOn("obj_bn_loged");
  EXPECT_EQ(g.room(), "roo_acc");
}

TEST(Accounts, LogInRefusalsLinkNothing) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("Bad");
  ASSERT_EQ(server().post("/alv/accounts/registerQVAccount.php",
                          formOf({{"userName", user}, {"password", "right"}, {"email", "x@y.z"}, {"orvant", "1"}})),
            "1");
  g.open("roo_login");
  g.typeInto("obj_logName", user);
  g.typeInto("obj_logPassword", "wrong");
  g.clickOn("obj_login_control");
  EXPECT_EQ(g.lastMessage(), "Este Usuario no existe o la contraseña esta mal escrita");
  EXPECT_EQ(g.room(), "roo_login");
  EXPECT_FALSE(g.files().exists("logged.txt"));
  EXPECT_FALSE(g.files().exists("accountId.cry"));
}

TEST(Accounts, ALogInAnswerWithoutBothIdsLinksNothing) {
  for (const char* body : {"123456789012345", "abc,12", "12,", ",12", "1e15,7"})
    EXPECT_FALSE(idsOfLoginAnswer(body)) << body;
  auto ids = idsOfLoginAnswer("123456789012345,42");
  ASSERT_TRUE(ids);
  EXPECT_EQ(ids->accountId, "123456789012345");
  EXPECT_EQ(ids->userId, "42");
}

TEST(Accounts, PasswordsStayOutOfSnapshotsAndDumps) {
  OnlineGame g;
  g.open("roo_login");
  g.typeInto("obj_logName", "Quien");
  g.typeInto("obj_logPassword", "NoLoVeas77");
  EXPECT_EQ(g.globals().logContra, "NoLoVeas77");
  EXPECT_EQ(g->world().snapshot().find("NoLoVeas77"), std::string::npos);
  EXPECT_EQ(stateDump(g->world()).dump().find("NoLoVeas77"), std::string::npos);
  EXPECT_NE(stateDump(g->world()).dump().find("Quien"), std::string::npos);
}

TEST(Accounts, AccountButtonWithoutLinkOpensTheAccountScreenAtOnce) {
  OnlineGame g;
  g.open("MENU_01");
  g.globals().toEdit = 1;
  g.open("MENU_01");
  EXPECT_EQ(g.globals().toEdit, 0);
  EXPECT_EQ(g->count("obj_bn_loged"), 0);
  g.pressOn("obj_bn_account");
  EXPECT_EQ(g.room(), "roo_acc");
  EXPECT_EQ(g->count("obj_bn_register"), 1);
  EXPECT_EQ(g->count("obj_bn_login"), 1);
  EXPECT_EQ(g->count("object359") + g->count("obj_forgetusername") + g->count("obj_unlinkAccount"), 0);
  g->tap(Key::Escape);
  g->step(2);
  EXPECT_EQ(g.room(), "MENU_01");
}

TEST(Accounts, AnUnconfirmedLinkKeepsTheButtonTurningAndDeaf) {
  OnlineGame g;
  // A stale session: the server does not know it.
  ASSERT_TRUE(linkAccount(g.files(), LinkedIds{"111111111111111", "1"}));
  g.open("MENU_01");
  auto* button = g->world().first<obj_bn_loged>();
  ASSERT_NE(button, nullptr);
  double before = button->angle;
  g->step(5);
  EXPECT_FALSE(button->confirmed());
  EXPECT_NEAR(button->angle, before - 15, 1e-9);
  EXPECT_EQ(g.globals().loggin, 0);
  g.pressOn("obj_bn_loged");
  EXPECT_EQ(g.room(), "MENU_01");
}

TEST(Accounts, UnlinkClearsTheLibraryAndTheLoginState) {
  OnlineGame g;
  g.registerAndLogIn(OnlineGame::uniqueName("Unl"), "pw1");
  saveTestLevel(g.files(), "Mio");
  ASSERT_TRUE(g.files().write("Mio.txt", "grid form"));
  ASSERT_TRUE(g.files().write("downloads/7.cry", "downloaded"));
  waitForConfirmation(g);
  g.pressOn("obj_bn_loged");
  ASSERT_EQ(g.room(), "roo_acc");
  EXPECT_EQ(g->count("obj_bn_register"), 0);
  EXPECT_EQ(g->count("object359"), 1);
  EXPECT_EQ(g->count("obj_forgetusername"), 1);
  g.clickOn("obj_forgetusername");
  ASSERT_FALSE(g->events("open_url").empty());
  EXPECT_EQ(g->events("open_url").back()["url"], serverPage("/alv/tools/account/changeUsername.php"));

  g.clickOn("obj_unlinkAccount");
  EXPECT_EQ(g.room(), "MENU_01");
  for (const char* name : {"logged.txt", "accountId.cry", "userId.cry", "Mio.cry", "Mio.txt", "level_list.txt",
                           "level_amount.txt"})
    EXPECT_FALSE(g.files().exists(name)) << name;
  EXPECT_TRUE(g.files().exists("downloads/7.cry"));
  EXPECT_EQ(g->count("obj_bn_loged"), 0);
  EXPECT_EQ(g->count("obj_bn_account"), 1);
}

TEST(Accounts, PasswordChangeAnswersAndUnlinking) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("Pwd");
  g.registerAndLogIn(user, "old-pw");
  auto ids = readLinkedIds(g.files());
  ASSERT_TRUE(ids);
  g.open("room_olvido");
  g.typeInto("obj_olvido3", user);
  g.typeInto("obj_olvido", "not-it");
  g.typeInto("obj_olvido2", "new-pw");
  g.clickOn("obj_olvido_control");
  EXPECT_EQ(g.lastMessage(), "La contraseña no existe o el usuario es incorrecto");
  EXPECT_TRUE(g.files().exists("logged.txt"));

  g.open("room_olvido");
  g.typeInto("obj_olvido3", user);
  g.typeInto("obj_olvido", "old-pw");
  g.typeInto("obj_olvido2", "new-pw");
  g.clickOn("obj_olvido_control");
  EXPECT_EQ(g.lastMessage(), "Felicidades, la contraseña fue cambiada, Logeese denuevo");
  EXPECT_EQ(g.room(), "MENU_01");
  EXPECT_FALSE(g.files().exists("logged.txt"));
  EXPECT_EQ(g->count("obj_bn_account"), 1);
  // The old session ended with the change.
  EXPECT_EQ(server().get(loginCheckPath(ids->accountId, ids->userId)), "-1");

  // Unlinked, a change leaves the screen where it is.
  g.open("room_olvido");
  g.typeInto("obj_olvido3", user);
  g.typeInto("obj_olvido", "new-pw");
  g.typeInto("obj_olvido2", "newer-pw");
  g.clickOn("obj_olvido_control");
  EXPECT_EQ(g.lastMessage(), "Felicidades, la contraseña fue cambiada, Logeese denuevo");
  EXPECT_EQ(g.room(), "room_olvido");
}

TEST(Accounts, FieldsKeepTheirLimitsAndMasks) {
  OnlineGame g;
  g.open("roo_login");
  std::string longName(35, 'n');
  g.typeInto("obj_logName", longName);
  EXPECT_EQ(g.globals().logUsuario, std::string(30, 'n'));
  EXPECT_TRUE(g->world().first<obj_logName>()->ready());
  g.open("roo_register");
  g.typeInto("obj_userName", "ñandú" + std::string(30, 'x'));
  EXPECT_EQ(characterCount(g.globals().usuario), 20u);
  // Only the field clicked last takes the typing.
  g.typeInto("obj_password", "zz");
  EXPECT_EQ(g.globals().contra, "zz");
  EXPECT_FALSE(g->world().first<obj_userName>()->selected());
  EXPECT_TRUE(g->world().services().textInput->active());
  g->tap(Key::Escape);
  g->step(2);
  EXPECT_EQ(g.room(), "roo_acc");
  EXPECT_FALSE(g->world().services().textInput->active());
}

TEST(Accounts, AndroidPromptRefusesLongAnswers) {
  OnlineGame g(/*online=*/true, OsType::Android);
  g.open("roo_register");
  g->answer(DialogAnswer{DialogAnswer::Kind::Text, std::string(21, 'a')});
  g.clickOn("obj_userName");
  EXPECT_EQ(g.lastMessage(), "Demasiado largo");
  EXPECT_EQ(g.globals().usuario, "");
  EXPECT_FALSE(g->world().first<obj_userName>()->ready());
  g->answer(DialogAnswer{DialogAnswer::Kind::Text, "Corto"});
  g.clickOn("obj_userName");
  EXPECT_EQ(g.globals().usuario, "Corto");
  EXPECT_TRUE(g->world().first<obj_userName>()->ready());
  auto prompts = g->events("prompt");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0]["text"], "your username");
}

}  // namespace
}  // namespace voltea::test

namespace voltea::test {
namespace {

// Answers the level server of this build does not give, or gives only after 50 tries.
TEST(Accounts, EveryFormAnswerHasItsMessage) {
  struct Case {
    const char* room;
    std::vector<const char*> fields;
    const char* send;
    const char* body;
    const char* message;  // "" for none
  } cases[] = {
      {"roo_login", {"obj_logName", "obj_logPassword"}, "obj_login_control", "-12",
       "Ya has intentado mas de 50 veces... porfavor intentalo mas tarde o ponte en contacto con Quillfen o Velmar"},
      {"roo_login", {"obj_logName", "obj_logPassword"}, "obj_login_control", "sin ids", "Error"},
      {"roo_register", {"obj_userName", "obj_password", "obj_email"}, "obj_register_control", "-3", ""},
      {"room_olvido", {"obj_olvido3", "obj_olvido", "obj_olvido2"}, "obj_olvido_control", "Invalid new password", ""},
  };
  for (const Case& c : cases) {
    OnlineGame g(/*online=*/false);
    ScriptedHttp http;
    g->world().services().http = &http;
    http.bodies.push_back(c.body);
    g.open(c.room);
    for (const char* field : c.fields) g.typeInto(field, "x");
    g.clickOn(c.send);
    EXPECT_EQ(g.lastMessage(), c.message) << c.body;
    EXPECT_EQ(g.room(), c.room) << c.body;
    EXPECT_FALSE(g.files().exists("logged.txt")) << c.body;
    EXPECT_EQ(g->count("obj_loading"), 0) << c.body;
    EXPECT_EQ(g->first(c.send)->imageIndex, 0) << c.body;
  }
}

}  // namespace
}  // namespace voltea::test

namespace voltea::test {
namespace {

TEST(Accounts, TextTypedInTheFrameOfAClickGoesToTheFieldThatHadTheFocus) {
  OnlineGame g(/*online=*/false);
  g.open("roo_register");
  g.typeInto("obj_userName", "Brun");
  Instance* password = g->first("obj_password");
  g->click(password->x, password->y);
  g->input().typed = "o";
  g->step(2);
  g->input().typed = "pw";
  g->step();
  EXPECT_EQ(g.globals().usuario, "Bruno");
  EXPECT_EQ(g.globals().contra, "pw");
}

}  // namespace
}  // namespace voltea::test
