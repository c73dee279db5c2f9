// The change-user-name page, opened by the game in the system browser.
#include "request_handler.h"
#include "validation.h"

namespace voltea::server {

using boost::asio::awaitable;

namespace {

// Works on single bytes of the input, so the ampersands it adds are not escaped again, and the
// bytes of multi-byte UTF-8 characters pass through unchanged. Both quote signs are covered, which
// makes the result fit for quoted attributes as well as text.
std::string escapeHtml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Builds the form, with a message above it unless the message is empty, as on the first visit. The
// success flag only picks the message's style. Messages are escaped here, so callers pass plain
// text; escaping beforehand would show the entities to the user.
Reply page(const std::string& message, bool success) {
  std::string html = R"(<!DOCTYPE html>
<html lang="es">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Cambiar nombre de usuario</title>
<style>
body { font-family: sans-serif; background: #10131c; color: #f2f2f2; display: flex; justify-content: center; }
main { max-width: 24rem; width: 100%; margin-top: 3rem; }
label { display: block; margin-top: 1rem; }
input { width: 100%; padding: .5rem; box-sizing: border-box; border-radius: 10px; border: none; }
button { margin-top: 1.5rem; padding: .6rem 1.2rem; border-radius: 10px; border: none; background: #35d0ff; }
p.message { padding: .6rem; border-radius: 10px; background: #2a3040; }
p.ok { background: #1d5c34; }
</style>
</head>
<body>
<main>
<h1>Cambiar nombre de usuario</h1>
)";
  if (!message.empty()) {
    html += std::string("<p id=\"message\" class=\"message") + (success ? " ok" : "") + "\">" + escapeHtml(message) +
            "</p>\n";
  }
  html += R"(<form method="post" action="/alv/tools/account/changeUsername.php" autocomplete="off">
<label for="userName">Usuario</label>
<input id="userName" name="userName" maxlength="20" required>
<label for="password">Password</label>
<input id="password" name="password" type="password" maxlength="128" required>
<label for="newUserName">Nuevo usuario</label>
<input id="newUserName" name="newUserName" maxlength="20" required>
<button id="send" type="submit">Cambiar</button>
</form>
</main>
</body>
</html>
)";
  Reply reply;
  reply.contentType = "text/html; charset=utf-8";
  reply.htmlPage = true;
  reply.body = std::move(html);
  return reply;
}

}  // namespace

// Answers with the same form whatever the outcome. The checks run from cheap to costly: the new
// name's shape, the sizes of the credentials, the password, and last the rename in the database.
awaitable<Reply> RequestHandler::changeUserName(const Request& request) {
  if (request.method != "POST") co_return page("", false);
  FormFields form = FormFields::parse(request.body);
  std::string name = form.getOr("userName");
  std::string password = form.getOr("password");
  std::string newName = form.getOr("newUserName");
  if (!isAcceptableUserName(newName)) {
    co_return page(
        "El nuevo nombre no es valido: de 1 a 20 caracteres, sin \":\", \"|\" ni \";\", sin espacios al "
        "principio, al final ni dobles.",
        false);
  }
  // Sizes are in bytes while the form's maxlength counts characters: 20 characters of four bytes
  // each just fill the 80 bytes. The answer matches that for a refused password, so it doesn't
  // tell whether the user exists.
  if (name.empty() || name.size() > limits::kNameBytes || password.empty() ||
      password.size() > limits::kPasswordBytes) {
    co_return page("El usuario no existe o la contraseña esta mal escrita.", false);
  }
  CheckedUser checked = co_await checkPassword(request, form, name, password);
  if (checked.result == PasswordCheck::TooManyAttempts) {
    log_.warn("user name change refused: too many failures user=" + logText(name) + " from=" + request.remote);
    co_return page("Demasiados intentos. Intentalo mas tarde.", false);
  }
  if (checked.result == PasswordCheck::Refused) {
    log_.info("user name change refused user=" + logText(name) + " from=" + request.remote);
    co_return page("El usuario no existe o la contraseña esta mal escrita.", false);
  }
  // The id comes from the password check, so the rename applies to the account that was verified,
  // not to a second lookup of the typed name.
  std::int64_t userId = checked.user.id;
  // The job captures copies and has a name of its own, because GCC 12 miscopies temporaries that
  // live across a co_await.
  auto job1 = [userId, newName](LevelStore& s) { return s.renameUser(userId, newName); };
  bool renamed = co_await db_.run(job1);
  // Whether the name is free is decided by renameUser itself; an earlier lookup could be outdated
  // by the time of the change.
  if (!renamed) co_return page("Ese nombre ya esta en uso.", false);
  log_.info("user renamed from=" + logText(checked.user.name) + " to=" + logText(newName));
  co_return page("Tu nombre de usuario ahora es " + newName + ".", true);
}

}  // namespace voltea::server
