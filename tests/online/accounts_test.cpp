// Register, log in, the login check on the account button, changing the password and
// unlinking, against a real level server; and the login-state files.
#include <sys/stat.h>

#include <algorithm>

#include "online/account_button.h"
#include "online/account_screen.h"
#include "online/login_state.h"
#include "online/server_requests.h"
#include "online/text_field.h"
#include "online_fixture.h"
#include "platform/headless/state_dump.h"
#include "platform/net/curl_http.h"
#include "storage/level_line.h"
#include "storage/library.h"
#include "storage/scrambler.h"

namespace voltea::test {
namespace {

namespace fs = std::filesystem;

// Steps the game until the account button exists and has confirmed its link, or the limit of 10
// runs out. The button is then looked up afresh, so the result is null if the room has none and
// may be unconfirmed after a timeout. Callers for whom that matters must check it.
obj_bn_loged* waitForConfirmation(OnlineGame& g) {
  g->stepUntil([&] { auto* b = g->world().first<obj_bn_loged>(); return b && b->confirmed(); }, 10);
  return g->world().first<obj_bn_loged>();
}

TEST(Accounts, RegisterAnswersAreShownAndTheScreenStays) {
  OnlineGame g;
  // The server keeps its accounts between tests, so each test needs a name of its own; a fixed one
  // would be taken on the second run.
  std::string user = OnlineGame::uniqueName("Reg");
  g.open("roo_register");
  g.typeInto("obj_userName", user);
  g.typeInto("obj_password", "pw");
  g.typeInto("obj_email", "r@voltea.example");
  g.clickOn("obj_register_control");
  EXPECT_EQ(g.lastMessage(), "Felicidades, su cuenta fue creada correctamente");
  // The same form goes out again unchanged. Since the first press created the account, the second
  // must be told that it exists.
  g.clickOn("obj_register_control");
  EXPECT_EQ(g.lastMessage(), "Esta cuenta ya existe!");
  // A field once ready stays ready: cleared, it sends the empty e-mail.
  g.clickOn("obj_email", 1);
  // Twenty presses are more than the 16 characters of the address, so the field is surely empty;
  // the presses left over must do no harm. Each has its own step, so that each counts as a
  // separate press.
  for (int i = 0; i < 20; ++i) g->tap(Key::Backspace), g->step();
  EXPECT_EQ(g.globals().cuenta, "");
  g.clickOn("obj_register_control");
  EXPECT_EQ(g.lastMessage(), "Ingresa tu correo electronico");
  EXPECT_EQ(g.room(), "roo_register");
  // Registering alone does not link the device: that takes a log-in.
  EXPECT_FALSE(g.files().exists("logged.txt"));
  EXPECT_EQ(g->count("obj_loading"), 0);
}

TEST(Accounts, NothingIsSentUntilEveryFieldIsReady) {
  OnlineGame g;
  g.open("roo_login");
  // The password field is left untouched, so the form is not complete.
  g.typeInto("obj_logName", "Nadie");
  g.clickOn("obj_login_control");
  // The request log is the proof here: a missing message alone could also mean a request still
  // under way.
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
  // The texts are compared exactly: the register and password screens answer a failure with
  // "ERROR", the log-in screen with "Error".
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
  // The loading sign must go away after a failure too, not just after an answer.
  EXPECT_EQ(g->count("obj_loading"), 0);
}

TEST(Accounts, LogInLinksTheDeviceWithPrivateScrambledFiles) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("Log");
  // Characters that a raw form would mangle.
  std::string password = "a+b&c=d %e";
  // Sent unescaped, the plus would be read as a space, the ampersand would start a new field and
  // the percent sign an escape. The log-in succeeds only if the password arrives the same both
  // times.
  g.registerAndLogIn(user, password);

  for (const char* name : {"logged.txt", "accountId.cry", "userId.cry"}) {
    struct stat st {};
    ASSERT_EQ(::stat((g.dir() / name).c_str(), &st), 0) << name;
    // The mask drops the file type and leaves the permission bits: 0600 lets the owner read and
    // write, and gives group and others nothing.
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
  // Undoes the layers one by one: the scrambling gives the text back, its first line is the
  // encoded id, and decoding that must give what readLinkedIds() returned.
  EXPECT_EQ(decodeLine(splitLines(*readScrambled(g.files(), "accountId.cry")).front()), ids->accountId);

  // The main menu's account button confirms the link and shows the name.
  obj_bn_loged* button = waitForConfirmation(g);
  // Fatal, because the button is used right below and is null if the menu never showed it.
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->confirmed());
  EXPECT_EQ(button->userName(), user);
  EXPECT_EQ(g.globals().loggin, 1);
  // The session number goes back as the digits it came as (a number in exponent form would
  // not match the server's session).
  EXPECT_EQ(loginCheckPath(ids->accountId, ids->userId), "/?accountID=" + ids->accountId + "&userID=" + ids->userId);
  // The server's answer to a valid session holds the user's name, which shows that the ids on disk
  // are the ones it knows.
  EXPECT_NE(server().get(loginCheckPath(ids->accountId, ids->userId)).find(user), std::string::npos);
  // A press on the confirmed button opens the account screen.
  g.pressOn("obj_bn_loged");
  EXPECT_EQ(g.room(), "roo_acc");
}

TEST(Accounts, LogInRefusalsLinkNothing) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("Bad");
  // The account is made directly on the server with another password, so that the password is the
  // one thing wrong with the log-in below.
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
  // Each body lacks two usable numbers: nothing at all, a single piece, letters, an empty second
  // or first piece, and an exponent form. In "12,,34" the second piece is empty, and the third
  // must not slip into its place.
  for (const char* body : {"", "123456789012345", "abc,12", "12,", ",12", "1e15,7", "12,,34"})
    EXPECT_FALSE(idsOfLoginAnswer(body)) << body;
  // The first two pieces are the ids, whatever follows them.
  for (const char* body : {"123456789012345,42", "123456789012345,42,extra", "123456789012345,42,7,8",
                           "123456789012345,42\r\n"}) {
    // The line end after "42" must not become part of the id, since the ids are compared and sent
    // back as text.
    auto ids = idsOfLoginAnswer(body);
    ASSERT_TRUE(ids) << body;
    EXPECT_EQ(ids->accountId, "123456789012345");
    EXPECT_EQ(ids->userId, "42");
  }
}

TEST(Accounts, PasswordsStayOutOfSnapshotsAndDumps) {
  OnlineGame g;
  g.open("roo_login");
  g.typeInto("obj_logName", "Quien");
  g.typeInto("obj_logPassword", "NoLoVeas77");
  // Shows that the password did reach the game's state; otherwise its absence from the snapshot
  // and dump would prove nothing.
  EXPECT_EQ(g.globals().logContra, "NoLoVeas77");
  EXPECT_EQ(g->world().snapshot().find("NoLoVeas77"), std::string::npos);
  EXPECT_EQ(stateDump(g->world()).dump().find("NoLoVeas77"), std::string::npos);
  // The user name typed in the same form does appear, so the dump covers these fields and leaves
  // out just the password.
  EXPECT_NE(stateDump(g->world()).dump().find("Quien"), std::string::npos);
}

TEST(Accounts, AccountButtonWithoutLinkOpensTheAccountScreenAtOnce) {
  OnlineGame g;
  g.open("MENU_01");
  // The flag is set while the menu is already open, so the room has to be opened a second time for
  // its start to clear it.
  g.globals().toEdit = 1;
  g.open("MENU_01");
  EXPECT_EQ(g.globals().toEdit, 0);
  EXPECT_EQ(g->count("obj_bn_loged"), 0);
  g.pressOn("obj_bn_account");
  EXPECT_EQ(g.room(), "roo_acc");
  EXPECT_EQ(g->count("obj_bn_register"), 1);
  EXPECT_EQ(g->count("obj_bn_login"), 1);
  // Counts cannot be negative, so a sum of zero means that none of the three buttons for linked
  // accounts is there.
  EXPECT_EQ(g->count("object359") + g->count("obj_forgetusername") + g->count("obj_unlinkAccount"), 0);
  g->tap(Key::Escape);
  g->step(2);
  EXPECT_EQ(g.room(), "MENU_01");
}

TEST(Accounts, ASessionEndedElsewhereLogsTheDeviceOutAndKeepsItsLevels) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("Fin");
  g.registerAndLogIn(user, "pw-one");
  saveTestLevel(g.files(), "Guardado");
  // The link is confirmed first, so that what follows is the end of a working session and not a
  // log-in that never took.
  ASSERT_NE(waitForConfirmation(g), nullptr);
  // A second client changes the password: every session of the account ends.
  ASSERT_EQ(server().post("/alv/tools/account/changePassword.php",
                          formOf({{"userName", user}, {"oldpassword", "pw-one"}, {"newpassword", "pw-two"}})),
            "Password changed");
  // Opening the menu again makes a new account button, which asks the server about the link anew
  // and learns that the session is over.
  g.open("MENU_01");
  g->step(3);
  EXPECT_EQ(g.messages().back(), "Tu sesión terminó, vuelve a iniciar sesión");
  // The exact count also catches the notice being shown twice, which looking at the last message
  // would miss.
  EXPECT_EQ(g->events("message").size(), 3u);  // created, logged in, ended
  EXPECT_EQ(g.room(), "roo_login");
  for (const char* name : {"logged.txt", "accountId.cry", "userId.cry"}) EXPECT_FALSE(g.files().exists(name)) << name;
  // Losing the session removes the three login files and nothing of the library: the level file
  // and its entry in the list both stay.
  EXPECT_TRUE(g.files().exists("Guardado.cry"));
  EXPECT_EQ(readLevelList(g.files()), std::vector<std::string>{"Guardado"});
  // The next visit shows the logged-out button, which takes a press.
  g.open("MENU_01");
  EXPECT_EQ(g->count("obj_bn_loged"), 0);
  g.pressOn("obj_bn_account");
  EXPECT_EQ(g.room(), "roo_acc");
  // Logging in again with the new password links the device anew.
  g.open("roo_login");
  g.typeInto("obj_logName", user);
  g.typeInto("obj_logPassword", "pw-two");
  g.clickOn("obj_login_control");
  EXPECT_EQ(g.lastMessage(), "Te has logeado correctamente");
  EXPECT_NE(waitForConfirmation(g), nullptr);
}

TEST(Accounts, AServerOutOfReachIsNoEndedSessionAndCanBeAskedAgain) {
  OnlineGame g(/*online=*/false);
  // The link is written straight to disk, since there is no server here to log in to.
  ASSERT_TRUE(linkAccount(g.files(), LinkedIds{"111111111111111", "1"}));
  // Reads the three files as they are; a missing one gives an empty optional. Comparing two such
  // lists therefore notices a deleted file as well as a changed one.
  auto loginState = [&] {
    std::vector<std::optional<std::string>> files;
    for (const char* name : {"logged.txt", "accountId.cry", "userId.cry"}) files.push_back(g.files().read(name));
    return files;
  };
  auto before = loginState();
  g.open("MENU_01");
  g->step(3);
  auto* button = g->world().first<obj_bn_loged>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->unreachable());
  EXPECT_FALSE(button->confirmed());
  // Too long for one line over the button: two.
  EXPECT_TRUE(drawn(g->world(), "Sin conexión:"));
  EXPECT_TRUE(drawn(g->world(), "pulsa para reintentar"));
  EXPECT_TRUE(g->events("message").empty());
  // The account does not count as logged in while unconfirmed, yet its files stay as they were, so
  // that a later check can still confirm it.
  EXPECT_EQ(g.globals().loggin, 0);
  EXPECT_EQ(loginState(), before);
  // A press asks again; it does not open the account screen for an unconfirmed account.
  size_t checks = g->events("http").size();
  g.pressOn("obj_bn_loged", 1);
  EXPECT_EQ(g->events("http").size(), checks + 1);
  EXPECT_EQ(g.room(), "MENU_01");
}

TEST(Accounts, ALinkWithoutReadableIdsIsLoggedOut) {
  OnlineGame g;
  // A log-in killed before its id files were whole.
  ASSERT_TRUE(g.files().write("logged.txt", ""));
  // The mark that the device is linked exists, but these two bytes hold no id and userId.cry is
  // missing altogether.
  ASSERT_TRUE(g.files().write("accountId.cry", "\x01\x02"));
  g.open("MENU_01");
  EXPECT_EQ(g->count("obj_bn_loged"), 0);
  // Without ids there is nothing to ask the server, so the link is dropped with no request, and
  // the mark is removed along with it.
  EXPECT_TRUE(g->events("http").empty());
  EXPECT_FALSE(g.files().exists("logged.txt"));
  g.pressOn("obj_bn_account");
  EXPECT_EQ(g.room(), "roo_acc");
}

// Records the order and the kind of every write.
class WriteLog final : public Files {
 public:
  // Wraps another Files and passes every call on to it, so the code under test really reads and
  // writes. The wrapped object is borrowed and must outlive the log.
  explicit WriteLog(Files& inner) : inner_(inner) {}
  std::vector<std::string> writes;
  bool exists(const std::string& n) const override { return inner_.exists(n); }
  std::optional<std::string> read(const std::string& n) const override { return inner_.read(n); }
  bool write(const std::string& n, std::string_view b) override {
    // Noted before the call, so that a write which then fails still appears in the order.
    writes.push_back("plain " + n);
    return inner_.write(n, b);
  }
  bool writePrivate(const std::string& n, std::string_view b) override {
    writes.push_back("private " + n);
    return inner_.writePrivate(n, b);
  }
  bool remove(const std::string& n) override { return inner_.remove(n); }
  std::vector<std::string> list(const std::string& sub) const override { return inner_.list(sub); }

 private:
  Files& inner_;
};

TEST(Accounts, TheLoginStateIsWrittenOwnerOnlyWithLoggedLast) {
  OnlineGame g(/*online=*/false);
  WriteLog log(g.files());
  ASSERT_TRUE(linkAccount(log, LinkedIds{"123456789012345", "42"}));
  // With logged.txt written last, a first log-in that stops halfway leaves id files but no mark
  // that the device is linked. The prefixes also show that none of the three went through the
  // plain write.
  EXPECT_EQ(log.writes, (std::vector<std::string>{"private accountId.cry", "private userId.cry", "private logged.txt"}));
  // A file that was readable by all before is owner-only once rewritten.
  ASSERT_TRUE(g.files().write("old.txt", "x"));
  ::chmod((g.dir() / "old.txt").c_str(), 0644);
  // Setting new contents is not enough: the permissions of a file that already exists must be
  // narrowed as well.
  ASSERT_TRUE(g.files().writePrivate("old.txt", "y"));
  struct stat st {};
  ASSERT_EQ(::stat((g.dir() / "old.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Accounts, UnlinkClearsTheLibraryAndTheLoginState) {
  OnlineGame g;
  g.registerAndLogIn(OnlineGame::uniqueName("Unl"), "pw1");
  // Three kinds of file lie in the folder: a library level, its text form, and a download.
  // Unlinking must remove the first two and spare the third.
  saveTestLevel(g.files(), "Mio");
  ASSERT_TRUE(g.files().write("Mio.txt", "grid form"));
  ASSERT_TRUE(g.files().write("downloads/7.cry", "downloaded"));
  // The press below opens the account screen only once the link is confirmed; before that it would
  // just repeat the check.
  waitForConfirmation(g);
  g.pressOn("obj_bn_loged");
  ASSERT_EQ(g.room(), "roo_acc");
  EXPECT_EQ(g->count("obj_bn_register"), 0);
  EXPECT_EQ(g->count("object359"), 1);
  EXPECT_EQ(g->count("obj_forgetusername"), 1);
  g.clickOn("obj_forgetusername");
  ASSERT_FALSE(g->events("open_url").empty());
  // The page of the server this game talks to.
  EXPECT_EQ(g->events("open_url").back()["url"], server().url() + "/alv/tools/account/changeUsername.php");

  // The ids are read now because unlinking deletes their files, and the check with the server at
  // the end still needs them.
  auto ids = readLinkedIds(g.files());
  ASSERT_TRUE(ids);
  // "No" changes nothing on disk.
  auto before = folderBytes(g.dir());
  // The answer is queued before the click, because the question is asked and answered while the
  // click is handled.
  g->answer(DialogAnswer{DialogAnswer::Kind::No, ""});
  g.clickOn("obj_unlinkAccount");
  EXPECT_EQ(g.room(), "roo_acc");
  EXPECT_EQ(folderBytes(g.dir()), before);
  ASSERT_EQ(g->events("question").size(), 1u);
  // The number counts levels in the library: the text form and the download are on disk too, yet
  // the question says 1.
  EXPECT_EQ(g->events("question")[0]["text"], "Se borrarán tus 1 niveles de este equipo");

  g->answer(DialogAnswer{DialogAnswer::Kind::Yes, ""});
  g.clickOn("obj_unlinkAccount");
  EXPECT_EQ(g.room(), "MENU_01");
  for (const char* name : {"logged.txt", "accountId.cry", "userId.cry", "Mio.cry", "Mio.txt", "level_list.txt",
                           "level_amount.txt"})
    EXPECT_FALSE(g.files().exists(name)) << name;
  EXPECT_TRUE(g.files().exists("downloads/7.cry"));
  EXPECT_EQ(g->count("obj_bn_loged"), 0);
  EXPECT_EQ(g->count("obj_bn_account"), 1);

  // The session ended on the server as well.
  auto posts = g->events("http");
  // The logout request is looked for among all requests, since its place in the order does not
  // matter here.
  EXPECT_TRUE(std::any_of(posts.begin(), posts.end(), [](const auto& e) { return e["path"] == "/alv/accounts/logout"; }));
  std::string check = server().get(loginCheckPath(ids->accountId, ids->userId));
  // "-1" is the server's answer for a session it no longer has. With any other answer, a logout
  // with made-up ids is sent: if the server answers 404 it does not know the request, and the test
  // is skipped. Otherwise the comparison at the end fails, as the session should be gone.
  if (check != "-1") {
    // This client waits for its answers, so the poll right after the post already has the result.
    CurlHttp probe(server().url(), g.files(), /*waitForAnswers=*/true);
    int id = probe.post("/alv/accounts/logout", logoutForm("1", "1"));
    for (const HttpAnswer& a : probe.poll())
      if (a.request == id && a.httpCode == 404) GTEST_SKIP() << "this server has no logout yet";
  }
  EXPECT_EQ(check, "-1");
}

TEST(Accounts, PasswordChangeAnswersAndUnlinking) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("Pwd");
  g.registerAndLogIn(user, "old-pw");
  saveTestLevel(g.files(), "Mio");
  // Kept from before the change, because a successful change deletes the id files and the old
  // session is asked about afterwards.
  auto ids = readLinkedIds(g.files());
  ASSERT_TRUE(ids);
  g.open("room_olvido");
  g.typeInto("obj_olvido3", user);
  g.typeInto("obj_olvido", "not-it");
  g.typeInto("obj_olvido2", "new-pw");
  g.clickOn("obj_olvido_control");
  EXPECT_EQ(g.lastMessage(), "La contraseña no existe o el usuario es incorrecto");
  // A refused change must leave the device linked; only an accepted one logs it out.
  EXPECT_TRUE(g.files().exists("logged.txt"));

  g.open("room_olvido");
  g.typeInto("obj_olvido3", user);
  g.typeInto("obj_olvido", "old-pw");
  g.typeInto("obj_olvido2", "new-pw");
  g.clickOn("obj_olvido_control");
  EXPECT_EQ(g.lastMessage(), "Felicidades, la contraseña fue cambiada, Logeese denuevo");
  EXPECT_EQ(g.room(), "MENU_01");
  EXPECT_FALSE(g.files().exists("logged.txt"));
  EXPECT_FALSE(g.files().exists("accountId.cry"));
  EXPECT_TRUE(g.files().exists("Mio.cry"));  // logged out, its levels kept
  EXPECT_EQ(g->count("obj_bn_account"), 1);
  // The old session ended with the change.
  EXPECT_EQ(server().get(loginCheckPath(ids->accountId, ids->userId)), "-1");

  // Unlinked, a change leaves the screen where it is.
  g.open("room_olvido");
  g.typeInto("obj_olvido3", user);
  // The password set a moment ago serves as the old one here, which also proves that the first
  // change took effect.
  g.typeInto("obj_olvido", "new-pw");
  g.typeInto("obj_olvido2", "newer-pw");
  g.clickOn("obj_olvido_control");
  EXPECT_EQ(g.lastMessage(), "Felicidades, la contraseña fue cambiada, Logeese denuevo");
  EXPECT_EQ(g.room(), "room_olvido");
}

TEST(Accounts, FieldsKeepTheirLimitsAndMasks) {
  OnlineGame g;
  g.open("roo_login");
  // Of the 35 characters typed, the field keeps the first 30 and still becomes ready.
  std::string longName(35, 'n');
  g.typeInto("obj_logName", longName);
  EXPECT_EQ(g.globals().logUsuario, std::string(30, 'n'));
  EXPECT_TRUE(g->world().first<obj_logName>()->ready());
  g.open("roo_register");
  g.typeInto("obj_userName", "ñandú" + std::string(30, 'x'));
  // The limit counts characters, not bytes: the name kept is "ñandú" and 15 of the x, which is 20
  // characters but 22 bytes in UTF-8.
  EXPECT_EQ(characterCount(g.globals().usuario), 20u);
  // Only the field clicked last takes the typing.
  g.typeInto("obj_password", "zz");
  EXPECT_EQ(g.globals().contra, "zz");
  EXPECT_FALSE(g->world().first<obj_userName>()->selected());
  // Text input is on while a field has the focus and must be off again after leaving the screen,
  // or it would stay active where there is nothing to type into.
  EXPECT_TRUE(g->world().services().textInput->active());
  g->tap(Key::Escape);
  g->step(2);
  EXPECT_EQ(g.room(), "roo_acc");
  EXPECT_FALSE(g->world().services().textInput->active());
}

TEST(Accounts, AndroidPromptRefusesLongAnswers) {
  OnlineGame g(/*online=*/true, OsType::Android);
  g.open("roo_register");
  // One character over the limit of 20. Typed text is cut at the limit, but a prompt's answer that
  // is too long is refused whole: the field stays empty and not ready.
  g->answer(DialogAnswer{DialogAnswer::Kind::Text, std::string(21, 'a')});
  g.clickOn("obj_userName");
  EXPECT_EQ(g.lastMessage(), "Demasiado largo");
  EXPECT_EQ(g.globals().usuario, "");
  EXPECT_FALSE(g->world().first<obj_userName>()->ready());
  // After a refusal the same field can be clicked again, and a short answer is taken as usual.
  g->answer(DialogAnswer{DialogAnswer::Kind::Text, "Corto"});
  g.clickOn("obj_userName");
  EXPECT_EQ(g.globals().usuario, "Corto");
  EXPECT_TRUE(g->world().first<obj_userName>()->ready());
  auto prompts = g->events("prompt");
  // Each click asks once. A refused answer must not bring up the prompt again by itself, which
  // would make three.
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0]["text"], "your username");
}

}  // namespace
}  // namespace voltea::test

namespace voltea::test {
namespace {

// Answers the level server of this build does not give, or gives only after 50 tries.
TEST(Accounts, EveryFormAnswerHasItsMessage) {
  // One row is one form: the screen, the fields to fill, the button that sends, the body the
  // server is made to answer, and the message expected for it.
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
      {"roo_login", {"obj_logName", "obj_logPassword"}, "obj_login_control", "123456789012345,42,9",
       "Te has logeado correctamente"},
      {"roo_register", {"obj_userName", "obj_password", "obj_email"}, "obj_register_control", "-3",
       "Nombre no válido: usa de 1 a 20 letras, números o espacios"},
      {"roo_register", {"obj_userName", "obj_password", "obj_email"}, "obj_register_control", "<html>", "ERROR"},
      {"room_olvido", {"obj_olvido3", "obj_olvido", "obj_olvido2"}, "obj_olvido_control", "Invalid new password",
       "La nueva contraseña no es válida"},
      {"room_olvido", {"obj_olvido3", "obj_olvido", "obj_olvido2"}, "obj_olvido_control", "?", "ERROR"},
  };
  for (const Case& c : cases) {
    OnlineGame g(/*online=*/false);
    ScriptedHttp http;
    // The scripted client takes the place of the game's own before the screen opens, so the form's
    // request gets the queued body and no server is needed.
    g->world().services().http = &http;
    http.bodies.push_back(c.body);
    g.open(c.room);
    // One letter in each field is enough to make it ready; without that the button would send
    // nothing.
    for (const char* field : c.fields) g.typeInto(field, "x");
    g.clickOn(c.send);
    EXPECT_EQ(g.lastMessage(), c.message) << c.body;
    // A single row ends in a link, the one whose body starts with two ids. It must move to the
    // main menu and leave logged.txt; the others must stay on their screen with nothing written.
    bool linked = std::string(c.message) == "Te has logeado correctamente";
    EXPECT_EQ(g.room(), linked ? "MENU_01" : c.room) << c.body;
    EXPECT_EQ(g.files().exists("logged.txt"), linked) << c.body;
    EXPECT_EQ(g->count("obj_loading"), 0) << c.body;
    // After a refusal the button must be back at its first picture. It is not looked up after a
    // log-in, since the game has then left the screen it stands on.
    if (!linked) EXPECT_EQ(g->first(c.send)->imageIndex, 0) << c.body;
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
  // The letter arrives in the same step as the click on the password field. It belongs to the
  // name, which had the focus while it was typed, so "Brun" becomes "Bruno".
  g->input().typed = "o";
  g->step(2);
  // By now the focus has moved, so this text goes to the password and the name stays as it is.
  g->input().typed = "pw";
  g->step();
  EXPECT_EQ(g.globals().usuario, "Bruno");
  EXPECT_EQ(g.globals().contra, "pw");
}

}  // namespace
}  // namespace voltea::test
