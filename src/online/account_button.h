#pragma once
// The main menu's account button. Logged out it opens the account screen at once; with an
// account linked it turns until the server confirms who is linked, then shows the name. A
// session the server has ended unlinks the device (its levels stay); a server out of reach
// leaves the button waiting for a press that asks again.
#include <string>

#include "menus/menu_button.h"

namespace voltea {

class obj_bn_account : public MenuButton {
  VOLTEA_KIND(obj_bn_account, 718)
 public:
  void onCreate() override;

 protected:
  ButtonFeel feel() const override { return kStillOnPress; }
  void act() override;
};

class obj_bn_loged : public obj_bn_account {
  VOLTEA_KIND(obj_bn_loged, 719)
 public:
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onStep() override;
  void onAsync(const HttpAnswer& answer) override;
  void onDraw(Renderer& r) override;

  bool confirmed() const { return confirmed_; }
  bool unreachable() const { return unreachable_; }
  const std::string& userName() const { return userName_; }

 protected:
  bool enabled() const override { return confirmed_ || unreachable_; }
  void act() override;

 private:
  void sendCheck();
  void showUnreachable();

  int request_ = 0;  // 0: none out
  bool confirmed_ = false;
  bool unreachable_ = false;
  std::string userName_;
};

}  // namespace voltea
