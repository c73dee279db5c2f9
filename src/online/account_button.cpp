#include "online/account_button.h"

#include <nlohmann/json.hpp>

#include "menus/screen_map.h"
#include "online/login_state.h"
#include "online/server_requests.h"
#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

void obj_bn_account::onCreate() {
  MenuButton::onCreate();
  Globals& g = globalsOf(world());
  g.loggin = 0;
  g.toEdit = 0;
  Files* files = world().services().files;
  if (files && isLinked(*files)) world().changeKind(this, obj_bn_loged::kKindNumber, true);
}

void obj_bn_account::act() { openScreen(world(), "roo_acc"); }

void obj_bn_loged::fields(FieldVisitor& v) {
  obj_bn_account::fields(v);
  v.field("request", request_);
  v.field("confirmed", confirmed_);
  v.field("userName", userName_);
}

void obj_bn_loged::onCreate() {
  MenuButton::onCreate();
  sprite = world().sprites().find("spr_loading");
  imageSpeed = 0;
  Files* files = world().services().files;
  Http* http = world().services().http;
  auto ids = files ? readLinkedIds(*files) : std::nullopt;
  // Unreadable ids could confirm nothing: the button just keeps turning.
  if (ids && http) request_ = http->get(loginCheckPath(ids->accountId, ids->userId));
}

void obj_bn_loged::onStep() {
  MenuButton::onStep();
  if (!confirmed_) angle -= 3;
}

void obj_bn_loged::onAsync(const HttpAnswer& answer) {
  if (request_ == 0 || answer.request != request_) return;
  request_ = 0;
  if (answer.status != 0) return;
  auto body = nlohmann::json::parse(answer.body, nullptr, false);
  if (!body.is_object() || !body.contains("userName")) return;
  const auto& name = body["userName"];
  userName_ = name.is_string() ? name.get<std::string>() : name.dump();
  confirmed_ = true;
  sprite = world().sprites().find("spr_bn_loged");
  angle = 0;
  globalsOf(world()).loggin = 1;
}

void obj_bn_loged::onDraw(Renderer& r) {
  drawSelf(r);
  if (!confirmed_) return;
  TextStyle style;
  style.size = 18;
  style.align = TextAlign::Center;
  r.drawText(x, y - 52, userName_, style);
}

}  // namespace voltea
