#pragma once
// The search button: asks the server whether the search finds anything, then opens the
// results, which download the list for the search text as it then is.
#include <vector>

#include "menus/menu_button.h"

namespace voltea {

class obj_control_buscar : public MenuButton {
  VOLTEA_KIND(obj_control_buscar, 746)
 public:
  void fields(FieldVisitor& v) override;
  void onAsync(const HttpAnswer& answer) override;
  // Starts the search as a press would (Enter in the name field).
  void submit() { act(); }

 protected:
  ButtonFeel feel() const override {
    return ButtonFeel{ButtonFeel::Growth::FromPress, 1.1, ButtonFeel::Shrink::OnReleaseAnywhere,
                      ButtonFeel::Trigger::Press};
  }
  void act() override;

 private:
  int request_ = 0;
};

}  // namespace voltea
