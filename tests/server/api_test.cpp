// Every request the game sends, answered through a real server on each backend.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "admin.h"
#include "test_support.h"

using namespace voltea::server;
using namespace voltea::server::testing;

namespace {

// Starts a real server on a database of its own for each test, sends it the game's form posts and
// queries over HTTP, and compares the plain-text answers. The usual path is to register, log in,
// and split the answer into a session number and a user id, which later checks and uploads must
// present together. Administrator commands run inside the test process against the same database,
// so their effect shows in the running server's next answer. The whole suite repeats for each
// backend.
const std::string kRegister = "/alv/accounts/registerQVAccount.php";
const std::string kLogin = "/alv/accounts/loginQVAccount.php";
const std::string kChangePassword = "/alv/tools/account/changePassword.php";
const std::string kChangeName = "/alv/tools/account/changeUsername.php";
const std::string kUpload = "/alv/subirlevel.php";
const std::string kRecent = "/alv/game/online_levels.php?version=13";
// Five fields with separators between them and none at the end; the download test appends one to
// prove that the server keeps the difference.
const std::string kLevel = "MQ==;MjAwMA==;MA==;MA==;Q2FuZHlfRmFjdG9yeQ==";

struct Session {
  std::string accountId;
  std::string userId;
};

// The parameter names the backend and goes straight to the database helper, so expectations here
// have to hold for all backends alike.
class ServerApi : public ::testing::TestWithParam<std::string> {
 protected:
  // A list limit of 5 lets the bounded list be tested with seven uploads.
  static ServerOptions options() {
    ServerOptions o = RunningServer::testOptions();
    o.handler.recentLimit = 5;
    return o;
  }

  // Returns the body alone; tests that care about the status or content type call the HTTP helpers
  // directly.
  std::string post(const std::string& path, const std::string& body) { return httpPost(server.port(), path, body).body; }
  std::string get(const std::string& target) { return httpGet(server.port(), target).body; }

  std::string registerUser(const std::string& name, const std::string& password, const std::string& email = "a@b.c") {
    return post(kRegister, "userName=" + encode(name) + "&password=" + encode(password) + "&email=" + encode(email) +
                               "&orvant=1");
  }
  std::string logIn(const std::string& name, const std::string& password) {
    return post(kLogin, "userName=" + encode(name) + "&password=" + encode(password));
  }
  // Splits "number,id" at the first comma. Without a comma the check fails but the test goes on,
  // and both fields then hold the whole answer, because npos + 1 wraps to 0.
  Session session(const std::string& name, const std::string& password) {
    std::string answer = logIn(name, password);
    auto comma = answer.find(',');
    EXPECT_NE(comma, std::string::npos) << answer;
    return {answer.substr(0, comma), answer.substr(comma + 1)};
  }
  // The plus sign in the password is deliberate: unencoded in a form body it would be read as a
  // space, so the tests that build on this helper also depend on correct encoding.
  Session newUser(const std::string& name) {
    EXPECT_EQ(registerUser(name, "secret+1"), "1");
    return session(name, "secret+1");
  }
  std::string check(const Session& s) { return get("/?accountID=" + s.accountId + "&userID=" + s.userId); }
  // The upload form spells the key "userId", while the session check in the query string uses
  // "userID".
  std::string upload(const Session& s, const std::string& name, const std::string& content,
                     const std::string& version = "13") {
    return post(kUpload, "levelname=" + encode(name) + "&contenido=" + encode(content) + "&accountID=" +
                             s.accountId + "&userId=" + s.userId + "&orvant=1&version=" + version);
  }
  // The first argument is the command's name and the rest are its operands, so the list must not
  // be empty. Returns the command's exit code, 0 for success; its printed output is dropped.
  int admin(std::vector<std::string> args) {
    AdminCommand command{db.url(), args.front(), {args.begin() + 1, args.end()}};
    std::istringstream in;
    std::ostringstream out, err;
    return runAdmin(command, in, out, err);
  }

  // Must stay declared before the server: members are built in this order and the server needs the
  // database's address, and destruction in reverse stops the server first.
  TestDatabase db{GetParam()};
  RunningServer server{db.url(), options()};
};

TEST_P(ServerApi, RegisterAnswers) {
  EXPECT_EQ(registerUser("Ana", "pw"), "1");
  EXPECT_EQ(registerUser("Ana", "other"), "-2");
  EXPECT_EQ(registerUser("ANA", "other"), "-2");  // names differ by more than case
  EXPECT_EQ(registerUser("Luis", "pw", ""), "-1");
  // The separators used in the level list and a line break are refused in names, as is a name of
  // 21 characters.
  for (const char* bad : {"a:b", "a|b", "a;b", "a\nb", "123456789012345678901"})
    EXPECT_NE(registerUser(bad, "pw"), "1") << bad;
  EXPECT_NE(registerUser("Luis", ""), "1");
}

TEST_P(ServerApi, LoginHandsOutSessionNumbersThatTheCheckAccepts) {
  // The password holds characters with a meaning in form bodies, so it matches at login only if it
  // survives encoding and decoding intact.
  EXPECT_EQ(registerUser("Ana", "p&ss=w%rd +"), "1");
  EXPECT_EQ(logIn("Ana", "wrong"), "-1");
  EXPECT_EQ(logIn("Nobody", "p&ss=w%rd +"), "-1");

  std::string answer = logIn("ana", "p&ss=w%rd +");
  // Fifteen digits without a leading zero, a comma, then the numeric user id.
  EXPECT_TRUE(std::regex_match(answer, std::regex("[1-9][0-9]{14},[0-9]+"))) << answer;
  Session first = session("Ana", "p&ss=w%rd +");
  Session second = session("Ana", "p&ss=w%rd +");
  EXPECT_NE(first.accountId, second.accountId);
  auto answerOfCheck = httpGet(server.port(), "/?accountID=" + first.accountId + "&userID=" + first.userId);
  EXPECT_EQ(answerOfCheck.body, R"({"userName":"Ana"})");
  EXPECT_EQ(answerOfCheck.contentType, "application/json");
  // A later login adds a session and leaves the earlier one valid.
  EXPECT_EQ(check(second), R"({"userName":"Ana"})");

  // The session number belongs to its user only, and the user id alone opens nothing.
  EXPECT_EQ(check({first.accountId, first.userId + "1"}), "-1");
  // Well formed, but not a number that was handed out.
  EXPECT_EQ(check({"100000000000000", first.userId}), "-1");
  EXPECT_EQ(get("/?userID=" + first.userId), "-1");
  EXPECT_EQ(get("/"), "-1");
}

TEST_P(ServerApi, TooManyFailedLoginsAnswerMinus12ForThatNameOnly) {
  EXPECT_EQ(registerUser("Ana", "right"), "1");
  EXPECT_EQ(registerUser("Luis", "right"), "1");
  // Each of the 50 failures still answers -1; the limit shows from the next attempt on, even with
  // the right password.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(logIn("Ana", "wrong" + std::to_string(i)), "-1") << i;
  EXPECT_EQ(logIn("Ana", "right"), "-12");
  EXPECT_EQ(logIn("ANA", "right"), "-12");
  // The password change is blocked too, or it could be used to go on guessing; its answer is the
  // same as for a wrong old password.
  EXPECT_EQ(post(kChangePassword, "userName=Ana&oldpassword=right&newpassword=x"),
            "Invalid old password or nonexistent account");
  EXPECT_NE(logIn("Luis", "right").find(','), std::string::npos);
}

TEST_P(ServerApi, PasswordChangeEndsEverySession) {
  Session s = newUser("Ana");
  EXPECT_EQ(post(kChangePassword, "userName=Ana&oldpassword=bad&newpassword=new"),
            "Invalid old password or nonexistent account");
  EXPECT_EQ(post(kChangePassword, "userName=Nadie&oldpassword=x&newpassword=new"),
            "Invalid old password or nonexistent account");
  // The refused changes above leave the session alive; only the successful one below ends it.
  EXPECT_EQ(check(s), R"({"userName":"Ana"})");
  EXPECT_EQ(post(kChangePassword, "userName=Ana&oldpassword=" + encode("secret+1") + "&newpassword=n%C3%BCevo"),
            "Password changed");
  EXPECT_EQ(check(s), "-1");
  EXPECT_EQ(upload(s, "Nivel", kLevel), "-2");
  EXPECT_EQ(logIn("Ana", "secret+1"), "-1");
  // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
  // of "evo" is one.
  EXPECT_NE(logIn("Ana", "n\xC3\xBC" "evo").find(','), std::string::npos);
}

TEST_P(ServerApi, UploadedLevelsListNewestFirstAndDownloadByteForByte) {
  Session ana = newUser("Ana");
  EXPECT_EQ(upload(ana, "Primero", kLevel), "1");
  std::string withFinalSeparator = kLevel + ";";
  EXPECT_EQ(upload(ana, "Segundo", withFinalSeparator), "1");
  std::string big;
  // 20000 fields of 8 characters and 19999 separators give a body of 179999 bytes.
  for (int i = 0; i < 20000; ++i) big += (i ? ";" : "") + std::string("MTIzLjQ1");
  EXPECT_EQ(upload(ana, "Grande", big), "1");

  EXPECT_EQ(get(kRecent), "3:Grande:Ana|2:Segundo:Ana|1:Primero:Ana|");
  EXPECT_EQ(get("/alv/game/levels/1"), kLevel);
  EXPECT_EQ(get("/alv/game/levels/2"), withFinalSeparator);
  EXPECT_EQ(get("/alv/game/levels/3"), big);
  EXPECT_EQ(httpGet(server.port(), "/alv/game/levels/4").status, 404u);
  // An encoded slash must not lead back to level 1, which exists.
  EXPECT_EQ(httpGet(server.port(), "/alv/game/levels/..%2F1").status, 404u);

  // The list is bounded; ids keep growing after a removal.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(upload(ana, "Otro" + std::to_string(i), kLevel), "1");
  EXPECT_EQ(get(kRecent), "7:Otro3:Ana|6:Otro2:Ana|5:Otro1:Ana|4:Otro0:Ana|3:Grande:Ana|");
  // Removes the highest id, the case where a number could be reused: the next upload must get 8,
  // not 7.
  EXPECT_EQ(admin({"remove-level", "7"}), 0);
  EXPECT_EQ(upload(ana, "Nuevo", kLevel), "1");
  EXPECT_EQ(get(kRecent).substr(0, 14), "8:Nuevo:Ana|6:");
}

TEST_P(ServerApi, UploadRefusals) {
  Session ana = newUser("Ana");
  EXPECT_EQ(upload(ana, "Nivel", kLevel, "12"), "-4");
  EXPECT_EQ(upload({ana.accountId, ""}, "Nivel", kLevel), "-2");
  EXPECT_EQ(upload({"123456789012345", ana.userId}, "Nivel", kLevel), "-2");
  for (const char* name : {"a:b", "a|b", "a;b", "a\nb", ""}) EXPECT_EQ(upload(ana, name, kLevel), "-2") << name;
  for (const char* body : {"", "MA==\nMA==", "not base64", "MA==|x"}) EXPECT_EQ(upload(ana, "Nivel", body), "-2") << body;
  // None of the refused uploads above left a level behind.
  EXPECT_EQ(get(kRecent), "");

  EXPECT_EQ(admin({"ban", "ana"}), 0);
  EXPECT_EQ(upload(ana, "Nivel", kLevel), "-1");
  // A ban stops uploads but keeps the session, so the same session can upload again after the
  // unban.
  EXPECT_EQ(check(ana), R"({"userName":"Ana"})");
  EXPECT_EQ(admin({"unban", "Ana"}), 0);
  EXPECT_EQ(upload(ana, "Nivel", kLevel), "1");
}

TEST_P(ServerApi, SearchByNameAnyCaseOrById) {
  Session ana = newUser("Ana");
  EXPECT_EQ(upload(ana, "Castillo Rojo", kLevel), "1");
  EXPECT_EQ(upload(ana, "rojo vivo", kLevel), "1");
  EXPECT_EQ(upload(ana, "Azul", kLevel), "1");
  const std::string search = "/alv/game/online_levels.php?search=";
  // The check ("search" first) and the list ("version" first) answer alike.
  EXPECT_EQ(get(search + "ROJO&version=122"), "2:rojo vivo:Ana|1:Castillo Rojo:Ana|");
  EXPECT_EQ(get("/alv/game/online_levels.php?version=122&search=rojo"), "2:rojo vivo:Ana|1:Castillo Rojo:Ana|");
  // No name contains a 3, so this match comes from the id alone.
  EXPECT_EQ(get(search + "3&version=122"), "3:Azul:Ana|");
  EXPECT_EQ(get(search + "verde&version=122"), "-1");
  EXPECT_EQ(get(search + "%25&version=122"), "-1");  // no pattern characters
  EXPECT_EQ(get("/alv/game/online_levels.php?version=122&search="), "3:Azul:Ana|2:rojo vivo:Ana|1:Castillo Rojo:Ana|");
}

TEST_P(ServerApi, ChangeUserNamePageRenamesTheAccount) {
  Session ana = newUser("Ana");
  EXPECT_EQ(registerUser("Luis", "pw"), "1");
  EXPECT_EQ(upload(ana, "Nivel", kLevel), "1");
  auto page = httpGet(server.port(), kChangeName);
  EXPECT_EQ(page.status, 200u);
  EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  for (const char* field : {"name=\"userName\"", "name=\"password\"", "name=\"newUserName\"", "method=\"post\""})
    EXPECT_NE(page.body.find(field), std::string::npos) << field;

  // The old name is fixed to "Ana", so the successful rename has to come last; the refusals before
  // it must leave the account as it was.
  auto rename = [&](const std::string& password, const std::string& newName) {
    return post(kChangeName, "userName=Ana&password=" + encode(password) + "&newUserName=" + encode(newName));
  };
  EXPECT_NE(rename("wrong", "Anita").find("contrase"), std::string::npos);
  EXPECT_NE(rename("secret+1", "luis").find("en uso"), std::string::npos);
  EXPECT_NE(rename("secret+1", "<b>x:y").find("no es valido"), std::string::npos);
  std::string done = rename("secret+1", "Anita <3");
  EXPECT_NE(done.find("Anita &lt;3"), std::string::npos) << done;  // escaped, never raw HTML
  // The session outlives the rename, and the level uploaded earlier is listed under the new name.
  EXPECT_EQ(check(ana), R"({"userName":"Anita <3"})");
  EXPECT_EQ(get(kRecent), "1:Nivel:Anita <3|");
  EXPECT_NE(logIn("anita <3", "secret+1").find(','), std::string::npos);
}

TEST_P(ServerApi, NewsAreServedUnchanged) {
  EXPECT_EQ(get("/noticias/index.php?ver=12"), "");
  std::string path = ::testing::TempDir() + "voltea-news-" + GetParam() + ".txt";
  {
    // Binary mode keeps the mixed line endings exactly as written, which the byte comparison below
    // relies on.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("Hola!\r\nNuevos niveles: 3\n", f);
    std::fclose(f);
  }
  EXPECT_EQ(admin({"set-news", path}), 0);
  EXPECT_EQ(get("/noticias/index.php?ver=12"), "Hola!\r\nNuevos niveles: 3\n");
  std::remove(path.c_str());
  // With the file gone the command must report failure through its exit code.
  EXPECT_NE(admin({"set-news", path}), 0);
}

TEST_P(ServerApi, WrongPathsAndMethods) {
  EXPECT_EQ(httpGet(server.port(), "/nothing").status, 404u);
  // A known path with the wrong method answers 405, unlike the unknown path's 404.
  EXPECT_EQ(httpGet(server.port(), kLogin).status, 405u);
  EXPECT_EQ(httpPost(server.port(), kRecent, "").status, 405u);
}

// A session opened on one server is accepted by the other, and a level uploaded there is listed
// here, so neither may live only in one server's memory.
TEST_P(ServerApi, SeveralServersShareOneDatabase) {
  RunningServer other(db.url(), options());
  Session ana = newUser("Ana");
  EXPECT_EQ(httpGet(other.port(), "/?accountID=" + ana.accountId + "&userID=" + ana.userId).body,
            R"({"userName":"Ana"})");
  EXPECT_EQ(httpPost(other.port(), kUpload,
                     "levelname=Nivel&contenido=" + encode(kLevel) + "&accountID=" + ana.accountId +
                         "&userId=" + ana.userId + "&orvant=1&version=13")
                .body,
            "1");
  EXPECT_EQ(get(kRecent), "1:Nivel:Ana|");
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerApi, ::testing::ValuesIn(backends()), BackendName());

}  // namespace
