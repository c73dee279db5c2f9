#pragma once
// The buttons that move between screens, and the ways back.
#include "menus/menu_button.h"

namespace voltea {

// A button that opens one screen.
class ScreenButton : public MenuButton {
  VOLTEA_KIND(O_BOTON_PANTALLA, 902)
 protected:
  virtual const char* target() const = 0;
  // What the move does besides opening the screen.
  virtual void before() {}
  void act() override;

  // Side effects of the moves.
  void firstPage(double page);  // the paged screen opens at its first page
  void showAdvert();
  void openEditor();            // the editor plays nothing: sound off, no level
  void stopAllSound();
};

#define VOLTEA_SCREEN_BUTTON(NAME, NUMBER, TARGET, FEEL, BEFORE)        \
  class NAME : public ScreenButton {                                     \
    VOLTEA_KIND(NAME, NUMBER)                                            \
   protected:                                                            \
    const char* target() const override { return TARGET; }             \
    ButtonFeel feel() const override { return FEEL; }                   \
    void before() override { BEFORE; }                                   \
  };

// The news label: swings 10 degrees to each side, one swing about every 63 frames.
class obj_ranTexto : public ScreenButton {
  VOLTEA_KIND(obj_ranTexto, 908)
 public:
  void fields(FieldVisitor& v) override;
  void onStep() override;

 protected:
  const char* target() const override { return "roo_noticia"; }
  ButtonFeel feel() const override { return kHeldFeel; }

 private:
  double phase_ = 0;
};

// The main menu.
VOLTEA_SCREEN_BUTTON(object92, 903, "MENU_LVS", kHeldFeel, firstPage(1))
VOLTEA_SCREEN_BUTTON(object93, 904, "MENU_ICONOS", kHeldFeel, )
VOLTEA_SCREEN_BUTTON(O_SETTINGS, 905, "MENU_SETTINGS", kHeldFeel, )
VOLTEA_SCREEN_BUTTON(O_MENU_03, 906, "MENU_THANKS", kHeldFeel, showAdvert())
VOLTEA_SCREEN_BUTTON(object91, 907, "MENU_EXTRAS", kHeldFeel, )
VOLTEA_SCREEN_BUTTON(obj_comunidad, 909, "room_comunidad", kStillOnPress, )
// Until the account button of the online screens stands here: opens the account screen.
// Extras.
VOLTEA_SCREEN_BUTTON(O_CHALLENGES, 911, "MENU_CHALLENGUES", kHeldFeel, )
VOLTEA_SCREEN_BUTTON(O_GAUNTLELTS, 912, "MENU_GAUNTLETS", kHeldFeel, )
VOLTEA_SCREEN_BUTTON(O_WINNERS, 913, "MENU_PRIMERO", kHeldFeel, firstPage(12))
VOLTEA_SCREEN_BUTTON(obj_menu_editor, 914, "room_builder", kPressFeel, openEditor())
VOLTEA_SCREEN_BUTTON(obj_bn_editor, 915, "roo_editor", kStillOnPress, )
VOLTEA_SCREEN_BUTTON(obj_bn_levels, 916, "roo_view_levels", kStillOnPress, )
VOLTEA_SCREEN_BUTTON(obj_bn_onlineLevels, 917, "room63", kStillOnPress, )
VOLTEA_SCREEN_BUTTON(obj_btn_search, 918, "room66", kStillOnPress, )
VOLTEA_SCREEN_BUTTON(OBJ_recientes, 919, "roo_online_levels", kStillOnPress, )
VOLTEA_SCREEN_BUTTON(obj_packs, 920, "room_search", kStillOnPress, )
// Challenges and gauntlets.
VOLTEA_SCREEN_BUTTON(O_DORLAN_ENTR_ALVL_SXSVSHCDV, 921, "MENU_JEX", kHeldFeel, firstPage(6))
VOLTEA_SCREEN_BUTTON(O_KOVIR_ENTRA_LEVEL_XD, 922, "MENU_KOV", kHeldFeel, firstPage(9))
VOLTEA_SCREEN_BUTTON(ENTRA_G_TELVO, 923, "MENU_TELVO", kHeldFeel, )
VOLTEA_SCREEN_BUTTON(ENTRA_G_WENDOL, 924, "MENU_WENDOL", kHeldFeel, )
VOLTEA_SCREEN_BUTTON(ENTRA_G_DORLAN, 925, "MENU_DORLAN", kHeldFeel, )
// The credits' hidden door.
VOLTEA_SCREEN_BUTTON(obj_estereg, 926, "rom_velmar", kStillOnPress, )
// Until the account screens are built: their three forms.

// Closes the game.
class O_EXIT : public MenuButton {
  VOLTEA_KIND(O_EXIT, 930)
 protected:
  void act() override;
};

// ---- Ways back ------------------------------------------------------------------------------

// A back button: its button, and the keys that do the same.
class BackButton : public ScreenButton {
  VOLTEA_KIND(O_BOTON_ATRAS, 931)
 public:
  void onKeyPressed(Key key) override;
  void onKeyReleased(Key key) override;

 protected:
  virtual bool backOnRelease(Key) const { return false; }
  virtual bool backOnPress(Key) const { return false; }
};

#define VOLTEA_BACK_BUTTON(NAME, NUMBER, TARGET, FEEL, RELEASE_KEYS, PRESS_KEYS, BEFORE) \
  class NAME : public BackButton {                                                       \
    VOLTEA_KIND(NAME, NUMBER)                                                            \
   protected:                                                                            \
    const char* target() const override { return TARGET; }                             \
    ButtonFeel feel() const override { return FEEL; }                                   \
    bool backOnRelease(Key k) const override { return RELEASE_KEYS; }                   \
    bool backOnPress(Key k) const override { return PRESS_KEYS; }                       \
    void before() override { BEFORE; }                                                   \
  };

#define VOLTEA_ESCAPE (k == Key::Escape)
#define VOLTEA_ESCAPE_OR_BACKSPACE (k == Key::Escape || k == Key::Backspace)
VOLTEA_BACK_BUTTON(O_BACK_MENU, 932, "MENU_01", kHeldFeel, VOLTEA_ESCAPE_OR_BACKSPACE, false, )
VOLTEA_BACK_BUTTON(RETROCEDER_CREDTS, 933, "MENU_01", kHeldFeel, VOLTEA_ESCAPE_OR_BACKSPACE, false, stopAllSound())
VOLTEA_BACK_BUTTON(object395, 934, "MENU_EXTRAS", kHeldFeel, VOLTEA_ESCAPE, false, )
VOLTEA_BACK_BUTTON(O_BACK_EXTRAS, 935, "MENU_EXTRAS", kStillOnRelease, false, false, )
VOLTEA_BACK_BUTTON(obj_fk_go_back, 936, "MENU_EXTRAS", kBigUntilLeft, false, false, )
VOLTEA_BACK_BUTTON(obj_seleccioner_atras, 937, "MENU_EXTRAS", kBigUntilLeft, false, (k == Key::Ctrl), )
VOLTEA_BACK_BUTTON(O_BACK_CHALLENGUES, 938, "MENU_CHALLENGUES", kStillOnRelease, false, false, )
VOLTEA_BACK_BUTTON(O_BACK_GOUINTLETS, 939, "MENU_GAUNTLETS", kStillOnRelease, false, false, )
VOLTEA_BACK_BUTTON(O_BACK_PASWORD, 940, "roo_acc", kHeldFeel, VOLTEA_ESCAPE, false, )
#undef VOLTEA_ESCAPE
#undef VOLTEA_ESCAPE_OR_BACKSPACE

// The way back of the screens whose own controls are not built yet: to the screen's parent
// in the screen map, by its button or Escape.
class O_VOLVER : public MenuButton {
  VOLTEA_KIND(O_VOLVER, 941)
 public:
  void onKeyReleased(Key key) override;

 protected:
  void act() override;
};

#undef VOLTEA_SCREEN_BUTTON
#undef VOLTEA_BACK_BUTTON

}  // namespace voltea
