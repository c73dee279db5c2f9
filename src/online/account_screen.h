#pragma once
// The account screen's buttons: registering and logging in while no account is confirmed;
// changing the password or the user name, and unlinking, while one is.
#include <cstddef>
#include <string>

#include "menus/menu_button.h"

namespace voltea {

class AccountButton : public MenuButton {
  VOLTEA_KIND(obj_boton_cuenta, 720)
 public:
  void onCreate() override;

 protected:
  // Decided once, when the button is created.
  virtual bool shownWhileConfirmed() const = 0;
};

#define VOLTEA_ACCOUNT_BUTTON(NAME, NUMBER, CONFIRMED)                         \
  class NAME : public AccountButton {                                          \
    VOLTEA_KIND(NAME, NUMBER)                                                  \
   protected:                                                                  \
    bool shownWhileConfirmed() const override { return CONFIRMED; }            \
    void act() override;                                                       \
  };

VOLTEA_ACCOUNT_BUTTON(obj_bn_register, 721, false)
VOLTEA_ACCOUNT_BUTTON(obj_bn_login, 722, false)
VOLTEA_ACCOUNT_BUTTON(object359, 723, true)
VOLTEA_ACCOUNT_BUTTON(obj_forgetusername, 724, true)
#undef VOLTEA_ACCOUNT_BUTTON

// What unlinking asks first, naming how many levels it deletes.
std::string unlinkQuestion(size_t levels);

// Grows to 1.5 while pressed, back to 1 when the pointer leaves; unlinks on release, once the
// player has said yes.
class obj_unlinkAccount : public AccountButton {
  VOLTEA_KIND(obj_unlinkAccount, 725)
 protected:
  bool shownWhileConfirmed() const override { return true; }
  ButtonFeel feel() const override {
    return ButtonFeel{ButtonFeel::Growth::FromPress, 1.5, ButtonFeel::Shrink::WhenPointerLeaves};
  }
  void act() override;
};

}  // namespace voltea
