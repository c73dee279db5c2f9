#pragma once
// The creator packs: gauntlet buttons and badges, channel links and the moving floor strips.
#include "menus/menu_button.h"

namespace voltea {

// ---- Gauntlets ------------------------------------------------------------------------------

// Enters its level at once; its gauntlet's sprite runs at the same speed in both modes.
class GauntletButton : public MenuButton {
  VOLTEA_KIND(O_BOTON_GAUNTLET, 970)
 public:
  void onCreate() override;
  void onStep() override;
  void onDraw(Renderer& r) override;
  virtual int level() const = 0;

 protected:
  virtual const char* gauntletSprite() const = 0;
  virtual int position() const = 0;  // 1..5 within its gauntlet
  void act() override;
};

// Frame 1 of the check mark once its level is completed.
class GauntletBadge : public Instance {
  VOLTEA_KIND(O_MARCA_GAUNTLET, 971)
 public:
  void onCreate() override;
  void onStep() override;
  void onDraw(Renderer& r) override;  // the badge, and the level's best runs under it
  virtual int level() const = 0;
};

#define VOLTEA_GAUNTLET(BUTTON, BADGE, NUMBER, SPRITE, LEVEL, POSITION)  \
  class BUTTON : public GauntletButton {                                 \
    VOLTEA_KIND(BUTTON, NUMBER)                                          \
   public:                                                               \
    int level() const override { return LEVEL; }                        \
   protected:                                                            \
    const char* gauntletSprite() const override { return SPRITE; }      \
    int position() const override { return POSITION; }                  \
  };                                                                     \
  class BADGE : public GauntletBadge {                                   \
    VOLTEA_KIND(BADGE, NUMBER + 1)                                       \
   public:                                                               \
    int level() const override { return LEVEL; }                        \
  };
VOLTEA_GAUNTLET(G_TELVO_01, GG_TELVO_01, 972, "sprite171", 12, 1)
VOLTEA_GAUNTLET(G_TELVO_02, GG_TELVO_02, 974, "sprite171", 13, 2)
VOLTEA_GAUNTLET(G_TELVO_03, GG_TELVO_03, 976, "sprite171", 14, 3)
VOLTEA_GAUNTLET(G_TELVO_04, GG_TELVO_04, 978, "sprite171", 15, 4)
VOLTEA_GAUNTLET(G_TELVO_05, GG_TELVO_05, 980, "sprite171", 16, 5)
VOLTEA_GAUNTLET(O_WENDOL_01, GG_WENDOL_01, 982, "sprite172", 17, 1)
VOLTEA_GAUNTLET(O_WENDOL_02, GG_WENDOL_02, 984, "sprite172", 18, 2)
VOLTEA_GAUNTLET(O_WENDOL_03, GG_WENDOL_03, 986, "sprite172", 19, 3)
VOLTEA_GAUNTLET(O_WENDOL_04, GG_WENDOL_04, 988, "sprite172", 20, 4)
VOLTEA_GAUNTLET(O_WENDOL_05, GG_WENDOL_05, 990, "sprite172", 21, 5)
VOLTEA_GAUNTLET(O_DORLAN_01, GG_DORLAN_01, 992, "sprite173", 22, 1)
VOLTEA_GAUNTLET(O_DORLAN_02, GG_DORLAN_02, 994, "sprite173", 23, 2)
VOLTEA_GAUNTLET(O_DORLAN_03, GG_DORLAN_03, 996, "sprite173", 24, 3)
VOLTEA_GAUNTLET(O_DORLAN_04, GG_DORLAN_04, 998, "sprite173", 25, 4)
VOLTEA_GAUNTLET(O_DORLAN_05, GG_DORLAN_05, 1000, "sprite173", 26, 5)
#undef VOLTEA_GAUNTLET

// ---- Channel links --------------------------------------------------------------------------

class ChannelLink : public MenuButton {
  VOLTEA_KIND(O_ENLACE_CANAL, 1010)
 protected:
  virtual const char* address() const = 0;  // "" for none
  void act() override;
};

// The channel of the winner whose page is shown.
class O_SUBS_WIN : public ChannelLink {
  VOLTEA_KIND(O_SUBS_WIN, 1011)
 protected:
  const char* address() const override;
};
class O_SUB_KOVIR : public ChannelLink {
  VOLTEA_KIND(O_SUB_KOVIR, 1012)
 protected:
  const char* address() const override;
};
class O_SUB_DORLAN : public ChannelLink {
  VOLTEA_KIND(O_SUB_DORLAN, 1013)
 protected:
  const char* address() const override;
};

// ---- Floor strips ---------------------------------------------------------------------------

// A floor piece of the level-select screens. It scrolls with the menu scenery (the speed of
// the speed index); one that has left the screen gives way to a new one at the far right.
class MenuFloor : public Instance {
  VOLTEA_KIND(O_PISO_MENU, 1020)
 public:
  void onCreate() override;
  void onStep() override;
  void onEndStep() override;

 protected:
  virtual bool themed() const { return false; }
};

#define VOLTEA_MENU_FLOOR(NAME, NUMBER, THEMED)             \
  class NAME : public MenuFloor {                           \
    VOLTEA_KIND(NAME, NUMBER)                               \
   protected:                                               \
    bool themed() const override { return THEMED; }        \
  };
VOLTEA_MENU_FLOOR(O_PISO_31, 1021, true)
VOLTEA_MENU_FLOOR(o_piso_jex, 1022, false)
VOLTEA_MENU_FLOOR(o_piso_kovir, 1023, false)
VOLTEA_MENU_FLOOR(O_PISO_WENDOL, 1024, false)
VOLTEA_MENU_FLOOR(O_PISO_WIN, 1025, false)
#undef VOLTEA_MENU_FLOOR

// Where a new floor piece comes in.
constexpr double kFloorEntryX = 1800, kFloorEntryY = 440;

}  // namespace voltea
