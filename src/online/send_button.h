#pragma once
// A form's send button: a release over it sends the form once every field is ready. It shows
// its busy frame and a spinner while an answer is awaited; each answer restores both.
#include <vector>

#include "menus/menu_button.h"

namespace voltea {

class SendButton : public MenuButton {
  VOLTEA_KIND(obj_boton_enviar, 714)
 public:
  SendButton() { imageSpeed = 0; }
  void fields(FieldVisitor& v) override;
  void onMouseReleased(MouseButton b) override;
  void onGlobalMouseReleased(MouseButton b) override;
  void onAsync(const HttpAnswer& answer) override;
  // Sends the form as a release over the button would (Enter in one of its fields).
  void submit();

 protected:
  ButtonFeel feel() const override { return kBigUntilLeft; }
  void act() override;
  // The form's fields, all of which must be ready.
  virtual std::vector<int> fieldKinds() const = 0;
  // Starts the request; returns its identity.
  virtual int send(Http& http) = 0;
  virtual void answered(const HttpAnswer& answer) = 0;

  void say(const char* text);

 private:
  bool formReady();
  std::vector<double> waiting_;  // requests out
};

class obj_register_control : public SendButton {
  VOLTEA_KIND(obj_register_control, 715)
 protected:
  std::vector<int> fieldKinds() const override;
  int send(Http& http) override;
  void answered(const HttpAnswer& answer) override;
};

class obj_login_control : public SendButton {
  VOLTEA_KIND(obj_login_control, 716)
 protected:
  std::vector<int> fieldKinds() const override;
  int send(Http& http) override;
  void answered(const HttpAnswer& answer) override;
};

class obj_olvido_control : public SendButton {
  VOLTEA_KIND(obj_olvido_control, 717)
 protected:
  std::vector<int> fieldKinds() const override;
  int send(Http& http) override;
  void answered(const HttpAnswer& answer) override;
};

}  // namespace voltea
