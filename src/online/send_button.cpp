/*
 * Sends the account forms and acts on the server's answers. The base class runs the common cycle:
 * it checks the fields, shows the busy state, records the request, and on the matching answer
 * undoes all this before handing over to the derived class. Each derived class supplies the field
 * kinds, the request and the reading of the answer. The fields only tell whether the form is
 * ready; the values sent are read from the globals.
 */
#include "online/send_button.h"

#include <algorithm>

#include "menus/screen_map.h"
#include "online/login_state.h"
#include "online/online_messages.h"
#include "online/server_requests.h"
#include "online/spinner.h"
#include "online/text_field.h"
#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

void SendButton::fields(FieldVisitor& v) {
  MenuButton::fields(v);
  v.field("waiting", waiting_);
}

// A kind with no instance in the room counts as not ready. The cast is unchecked, so `fieldKinds`
// may name only kinds derived from TextField.
bool SendButton::formReady() {
  for (int kind : fieldKinds()) {
    auto* field = static_cast<TextField*>(world().first(kind));
    if (!field || !field->ready()) return false;
  }
  return true;
}

// Nothing blocks a second send while the first is out: each adds its own spinner and its own entry
// in `waiting_`, and each answer takes away one of both.
void SendButton::act() {
  Http* http = world().services().http;
  if (!http || !formReady()) return;
  imageIndex = 1;
  showSpinner(world());
  waiting_.push_back(send(*http));
}

void SendButton::onMouseReleased(MouseButton b) {
  MenuButton::onMouseReleased(b);
  if (b == MouseButton::Left) setGrown(false);
}

// Shrinks the button when the release comes away from it, too.
void SendButton::onGlobalMouseReleased(MouseButton b) {
  MenuButton::onGlobalMouseReleased(b);
  if (b == MouseButton::Left && grown()) setGrown(false);
}

// An answer to a request this button did not send finds no entry and changes nothing, so the
// spinner of another request stays. Identities are ints, which a double holds exactly, so
// comparing for equality is reliable.
void SendButton::onAsync(const HttpAnswer& answer) {
  auto it = std::find(waiting_.begin(), waiting_.end(), double(answer.request));
  if (it == waiting_.end()) return;
  waiting_.erase(it);
  removeSpinner(world());
  imageIndex = 0;
  // Comes last because the derived class may open a dialog or another screen; by then the entry
  // and the busy state are gone.
  answered(answer);
}

void SendButton::submit() { act(); }

// Without a dialog service the text is dropped and the caller carries on.
void SendButton::say(const char* text) {
  if (Dialogs* d = world().services().dialogs) d->message(text);
}

// ---- Register ------------------------------------------------------------------------------

std::vector<int> obj_register_control::fieldKinds() const {
  return {obj_userName::kKindNumber, obj_password::kKindNumber, obj_email::kKindNumber};
}

int obj_register_control::send(Http& http) {
  Globals& g = globalsOf(world());
  return http.post(paths::kRegister, formOf({{"userName", g.usuario},
                                             {"password", g.contra},
                                             {"email", g.cuenta},
                                             {"orvant", "1"}}));
}

// A negative status is handled first, before the body is read as a code.
void obj_register_control::answered(const HttpAnswer& a) {
  if (a.status < 0) return say("ERROR");
  if (a.body == "-2") return say("Esta cuenta ya existe!");
  if (a.body == "-1") return say("Ingresa tu correo electronico");
  if (a.body == "1") return say("Felicidades, su cuenta fue creada correctamente");
  if (a.body == "-3") return say(messages::kNameRefused);
  // An answer the server never gives says the request went wrong somewhere.
  say("ERROR");
}

// ---- Log in --------------------------------------------------------------------------------

std::vector<int> obj_login_control::fieldKinds() const {
  return {obj_logName::kKindNumber, obj_logPassword::kKindNumber};
}

int obj_login_control::send(Http& http) {
  Globals& g = globalsOf(world());
  return http.post(paths::kLogIn, formOf({{"userName", g.logUsuario}, {"password", g.logContra}}));
}

// The refusal codes are tested before the body is read as a pair of ids.
void obj_login_control::answered(const HttpAnswer& a) {
  if (a.status < 0) return say("Error");
  if (a.body == "-12")
    return say("Ya has intentado mas de 50 veces... porfavor intentalo mas tarde o ponte en contacto con Quillfen o Velmar");
  if (a.body == "-1") return say("Este Usuario no existe o la contraseña esta mal escrita");
  // Without both ids nothing could act for the account later: it is not linked.
  auto ids = idsOfLoginAnswer(a.body);
  Files* files = world().services().files;
  // `linkAccount` runs only with both ids and a file service. Success is announced, and the menu
  // opened, only after it returns true.
  if (!ids || !files || !linkAccount(*files, *ids)) return say("Error");
  say("Te has logeado correctamente");
  openScreen(world(), "MENU_01");
}

// ---- Change password -----------------------------------------------------------------------

std::vector<int> obj_olvido_control::fieldKinds() const {
  return {obj_olvido3::kKindNumber, obj_olvido::kKindNumber, obj_olvido2::kKindNumber};
}

// `logOlvido` goes out as the old password and `logOlvido1` as the new one; swapping them would
// still compile.
int obj_olvido_control::send(Http& http) {
  Globals& g = globalsOf(world());
  return http.post(paths::kChangePassword, formOf({{"userName", g.loguser1},
                                                   {"oldpassword", g.logOlvido},
                                                   {"newpassword", g.logOlvido1}}));
}

void obj_olvido_control::answered(const HttpAnswer& a) {
  if (a.status < 0) return say("ERROR");
  if (a.body == "Invalid old password or nonexistent account")
    return say("La contraseña no existe o el usuario es incorrecto");
  if (a.body == "Invalid new password") return say(messages::kNewPasswordRefused);
  // Only the exact success text gets past this line, so no other answer can log the device out.
  if (a.body != "Password changed") return say("ERROR");
  say("Felicidades, la contraseña fue cambiada, Logeese denuevo");
  Files* files = world().services().files;
  // The password can be changed from a device with no linked account: there is no login to forget
  // then, and the screen stays open.
  if (!files || !isLinked(*files)) return;
  // The change ended every session of the account, this device's too: it is logged out,
  // and its levels stay.
  forgetLogin(*files);
  openScreen(world(), "MENU_01");
}

}  // namespace voltea
