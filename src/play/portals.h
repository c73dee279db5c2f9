/*
 * Declares families of pieces that differ only in a few constants. Each family has an abstract
 * base with its own kind number and pure virtual getters, and a macro stamps out the concrete
 * classes from one line of values. Sprite set-up stays in the bases' onCreate(), which calls the
 * getters where it needs them, so a new variant takes one macro line with an unused kind number.
 * Each macro is undefined after its last use, so it does not reach files that include this one.
 */
#pragma once
// Portals, switches, the finish piece and the marks portals leave behind.
#include "play/pieces.h"

namespace voltea {

class PORTAL : public PIEZA {
  VOLTEA_KIND(PORTAL, 303)
 public:
  void onCreate() override;
};

class SizePortal : public PORTAL {
  VOLTEA_KIND(PORTAL_TAMANO, 311)
 public:
  // The modes do not follow the order of the kind numbers: O_MINIS (17) gives 1, O_NORMALES (18)
  // gives 0 and O_GRANDE (19) gives 2.
  virtual double sizeMode() const = 0;
};

#define VOLTEA_SIZE_PORTAL(NAME, NUMBER, MODE)                    \
  class NAME : public SizePortal {                                \
    VOLTEA_KIND(NAME, NUMBER)                                     \
   public:                                                        \
    double sizeMode() const override { return MODE; }             \
  };
VOLTEA_SIZE_PORTAL(O_MINIS, 17, 1)
VOLTEA_SIZE_PORTAL(O_NORMALES, 18, 0)
VOLTEA_SIZE_PORTAL(O_GRANDE, 19, 2)
#undef VOLTEA_SIZE_PORTAL

class SpeedPortal : public PORTAL {
  VOLTEA_KIND(PORTAL_VELOCIDAD, 312)
 public:
  // The portals below give 0 to 5 and 10, and each of these has a row in both tables of
  // speed_tables.cpp. A portal with another index needs rows there too, or gravityFor() and
  // scrollSpeedFor() return nothing for it.
  virtual double speedIndex() const = 0;
  // The kind of the mark it leaves.
  virtual int markKind() const = 0;
};

// Marks left where a portal was taken.
class MARCA : public PIEZA {
  VOLTEA_KIND(MARCA, 313)
 public:
  void onCreate() override;

 protected:
  // MARCA::onCreate() calls this, and only when no sprite was set beforehand, so one onCreate()
  // serves the whole family.
  virtual const char* spriteName() const = 0;
};

// The marks have to come before the speed portals, because markKind() there reads kKindNumber from
// the mark class itself. Two portals may share a mark: O_VELOCIDAD_X4 and O_VELOCIDAD_X5 both name
// O_MARCA_V004.
#define VOLTEA_MARK(NAME, NUMBER, SPRITE)                                \
  class NAME : public MARCA {                                            \
    VOLTEA_KIND(NAME, NUMBER)                                            \
   protected:                                                            \
    const char* spriteName() const override { return SPRITE; }           \
  };
VOLTEA_MARK(O_MARCA_PORTAL, 330, "B_PORTALxd")
VOLTEA_MARK(O_MARCA_V000, 331, "BV_000")
VOLTEA_MARK(O_MARCA_V001, 332, "BV_001")
VOLTEA_MARK(O_MARCA_V002, 333, "BV_002")
VOLTEA_MARK(O_MARCA_V003, 334, "BV_003")
VOLTEA_MARK(O_MARCA_V004, 335, "BV_004")
VOLTEA_MARK(O_MARCA_V010, 336, "BV_010")
#undef VOLTEA_MARK

#define VOLTEA_SPEED_PORTAL(NAME, NUMBER, INDEX, MARK)                      \
  class NAME : public SpeedPortal {                                         \
    VOLTEA_KIND(NAME, NUMBER)                                               \
   public:                                                                  \
    double speedIndex() const override { return INDEX; }                    \
    int markKind() const override { return MARK::kKindNumber; }             \
  };
VOLTEA_SPEED_PORTAL(O_VELOCIDAD_X0, 22, 0, O_MARCA_V000)
VOLTEA_SPEED_PORTAL(O_VELOCIDAD_X1, 23, 1, O_MARCA_V001)
VOLTEA_SPEED_PORTAL(O_VELOCIDAD_X2, 24, 2, O_MARCA_V002)
VOLTEA_SPEED_PORTAL(O_VELOCIDAD_X3, 25, 3, O_MARCA_V003)
VOLTEA_SPEED_PORTAL(O_VELOCIDAD_X4, 26, 4, O_MARCA_V004)
VOLTEA_SPEED_PORTAL(O_VELOCIDAD_X5, 27, 5, O_MARCA_V004)
VOLTEA_SPEED_PORTAL(O_VELOCIDAD_X10, 28, 10, O_MARCA_V010)
#undef VOLTEA_SPEED_PORTAL

class O_DESTRUYE : public PORTAL {
  // Adds only a kind number; the sprite comes from PORTAL::onCreate().
  VOLTEA_KIND(O_DESTRUYE, 20)
};

class O_CREA : public PORTAL {
  VOLTEA_KIND(O_CREA, 21)
};

// Theme switches: while a ball overlaps one, the theme and background picture are its own.
class ThemeSwitch : public PIEZA {
  VOLTEA_KIND(SWITCH_TEMA, 314)
 public:
  void onCreate() override;
  // An index into the colour table behind themeColor(), which onCreate() uses to tint the switch
  // itself: O_TEMA_AZUL gives 6, so its blend is 0x0000FF.
  virtual double theme() const = 0;
  virtual int picture() const = 0;
};

// THEME and PICTURE are separate numberings and need not match: O_TEMA_VIOLETA pairs theme 1 with
// picture 9. backgroundPictureName() has names for pictures 0 to 9 only.
#define VOLTEA_THEME_SWITCH(NAME, NUMBER, THEME, PICTURE)          \
  class NAME : public ThemeSwitch {                                \
    VOLTEA_KIND(NAME, NUMBER)                                      \
   public:                                                         \
    double theme() const override { return THEME; }                \
    int picture() const override { return PICTURE; }               \
  };
VOLTEA_THEME_SWITCH(O_TEMA_AZUL, 29, 6, 8)
VOLTEA_THEME_SWITCH(O_TEMA_VIOLETA, 30, 1, 9)
VOLTEA_THEME_SWITCH(O_TEMA_NARANJA, 31, 2, 5)
VOLTEA_THEME_SWITCH(O_TEMA_ROJO, 32, 3, 1)
VOLTEA_THEME_SWITCH(O_TEMA_VERDE, 33, 7, 4)
VOLTEA_THEME_SWITCH(O_TEMA_MORADITO, 34, 13, 2)
VOLTEA_THEME_SWITCH(O_TEMA_ROSA, 35, 11, 3)
VOLTEA_THEME_SWITCH(O_TEMA_CIELO, 36, 5, 0)
#undef VOLTEA_THEME_SWITCH

class FloorStyleSwitch : public PIEZA {
  VOLTEA_KIND(SWITCH_PISOS, 315)
 public:
  void onCreate() override;
  // Has to be a whole number, since onCreate() cuts it to an int to build the sprite name: 2 looks
  // up "S_SWITCH_PISOS_2".
  virtual double style() const = 0;
};

#define VOLTEA_FLOOR_SWITCH(NAME, NUMBER, STYLE)                   \
  class NAME : public FloorStyleSwitch {                           \
    VOLTEA_KIND(NAME, NUMBER)                                      \
   public:                                                         \
    double style() const override { return STYLE; }                \
  };
VOLTEA_FLOOR_SWITCH(O_PISOS_1, 37, 1)
VOLTEA_FLOOR_SWITCH(O_PISOS_2, 38, 2)
VOLTEA_FLOOR_SWITCH(O_PISOS_3, 39, 3)
#undef VOLTEA_FLOOR_SWITCH

// The finish piece of built-in levels.
class O_META : public PIEZA {
  VOLTEA_KIND(O_META, 40)
 public:
  void onCreate() override;
};

}  // namespace voltea
