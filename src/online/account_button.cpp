#include "online/account_button.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "menus/screen_map.h"
#include "online/login_state.h"
#include "online/online_messages.h"
#include "online/server_answers.h"
#include "online/server_requests.h"
#include "platform/engine/world.h"
#include "platform/services/text_layout.h"
#include "shell/globals.h"

namespace voltea {

void obj_bn_account::onCreate() {
  MenuButton::onCreate();
  Globals& g = globalsOf(world());
  g.loggin = 0;
  g.toEdit = 0;
  Files* files = world().services().files;
  if (!files || !isLinked(*files)) return;
  // A "logged.txt" whose ids cannot be read (a log-in cut short) links nothing.
  if (!readLinkedIds(*files)) {
    forgetLogin(*files);
    return;
  }
  world().changeKind(this, obj_bn_loged::kKindNumber, true);
}

void obj_bn_account::act() { openScreen(world(), "roo_acc"); }

void obj_bn_loged::fields(FieldVisitor& v) {
  obj_bn_account::fields(v);
  v.field("request", request_);
  v.field("confirmed", confirmed_);
  v.field("unreachable", unreachable_);
  v.field("userName", userName_);
}

void obj_bn_loged::onCreate() {
  MenuButton::onCreate();
  sendCheck();
}

void obj_bn_loged::sendCheck() {
  sprite = world().sprites().find("spr_loading");
  imageSpeed = 0;
  unreachable_ = false;
  Files* files = world().services().files;
  Http* http = world().services().http;
  auto ids = files ? readLinkedIds(*files) : std::nullopt;
  if (ids && http) request_ = http->get(loginCheckPath(ids->accountId, ids->userId));
  else showUnreachable();
}

void obj_bn_loged::showUnreachable() {
  unreachable_ = true;
  sprite = world().sprites().find("spr_bn_loged");
  angle = 0;
}

void obj_bn_loged::onStep() {
  MenuButton::onStep();
  if (!confirmed_ && !unreachable_) angle -= 3;
}

void obj_bn_loged::act() {
  if (unreachable_) sendCheck();
  else if (confirmed_) obj_bn_account::act();
}

void obj_bn_loged::onAsync(const HttpAnswer& answer) {
  if (request_ == 0 || answer.request != request_) return;
  request_ = 0;
  // A server that cannot be reached, or answers what it never says, has ended nothing.
  LoginCheckAnswer check = answer.status == 0 ? readLoginCheck(answer.body) : LoginCheckAnswer{};
  switch (check.kind) {
    case LoginCheckAnswer::Kind::Unreadable: showUnreachable(); return;
    case LoginCheckAnswer::Kind::Ended: {
      // Another device changed the password, or newer log-ins replaced this one.
      if (Dialogs* d = world().services().dialogs) d->message(messages::kSessionEnded);
      if (Files* files = world().services().files) forgetLogin(*files);
      openScreen(world(), "roo_login");
      return;
    }
    case LoginCheckAnswer::Kind::Confirmed: break;
  }
  userName_ = check.userName;
  confirmed_ = true;
  sprite = world().sprites().find("spr_bn_loged");
  angle = 0;
  globalsOf(world()).loggin = 1;
}

void obj_bn_loged::onDraw(Renderer& r) {
  drawSelf(r);
  if (!confirmed_ && !unreachable_) return;
  TextStyle style;
  style.size = confirmed_ ? 18 : 14;
  style.align = TextAlign::Center;
  // Over the button, clear of the title on its left and of the screen's edge. A name (of
  // twenty wide letters, or whatever a server sends) is drawn smaller, then cut; the retry
  // hint takes two lines.
  constexpr double kMostWidth = 210, kEdge = kScreenWidth - 8;
  std::string text = confirmed_ ? userName_ : messages::kRetryCheck;
  std::vector<std::string> lines{text};
  size_t colon = text.find(": ");
  if (!confirmed_ && colon != std::string::npos && r.textWidth(text, style.size) > kMostWidth)
    lines = {text.substr(0, colon + 1), text.substr(colon + 2)};
  int size = style.size;
  for (const std::string& line : lines) size = std::min(size, fittingSize(r, line, style.size, kMostWidth, 11));
  style.size = size;
  double lineHeight = std::ceil(size * 1.17);
  double top = y - 52 - lineHeight * static_cast<double>(lines.size() - 1);
  for (const std::string& line : lines) {
    std::string shown = cutToWidth(r, line, style.size, kMostWidth);
    double half = r.textWidth(shown, style.size) / 2;
    r.drawText(std::min(x, kEdge - half), top, shown, style);
    top += lineHeight;
  }
}

}  // namespace voltea
