#pragma once
// A plain main menu until the menu screens are built: a title and a click to play level 1.
#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class O_MENU_PROVISIONAL : public Instance {
  VOLTEA_KIND(O_MENU_PROVISIONAL, 900)
 public:
  void onGlobalMouseReleased(MouseButton button) override;
  void onKeyPressed(Key key) override;
  void onDraw(Renderer& r) override;

 private:
  void play();
};

void registerPlaceholderMenu(KindRegistry& kinds);

}  // namespace voltea
