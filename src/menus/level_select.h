#pragma once
// The paged level-select screens: arrows, name displays, the page badge and the fade into a
// main level.
#include "menus/menu_button.h"

namespace voltea {

// ---- Arrows ---------------------------------------------------------------------------------

// Shown while the page is within its limit; a release over a shown arrow turns the page.
class PageArrow : public MenuButton {
  VOLTEA_KIND(O_FLECHA_PAGINA, 950)
 public:
  void onCreate() override;
  void onStep() override;
  bool shown() const;

 protected:
  virtual bool forward() const = 0;
  virtual double limit() const = 0;  // next: shown while page <= limit; back: while >=
  ButtonFeel feel() const override { return forward() ? kHeldFeel : kPressFeel; }
  bool enabled() const override { return shown(); }
  void act() override;

 private:
  void showState();
};

#define VOLTEA_ARROW(NAME, NUMBER, FORWARD, LIMIT)                 \
  class NAME : public PageArrow {                                   \
    VOLTEA_KIND(NAME, NUMBER)                                       \
   protected:                                                       \
    bool forward() const override { return FORWARD; }              \
    double limit() const override { return LIMIT; }                \
  };
VOLTEA_ARROW(NEXT_LVLS, 951, true, 4)
VOLTEA_ARROW(ATRAS_LVLS, 952, false, 2)
VOLTEA_ARROW(NEXT_JEX, 953, true, 7)
VOLTEA_ARROW(ATRAS_JEX, 954, false, 7)
VOLTEA_ARROW(NEXT_KOV, 955, true, 10)
VOLTEA_ARROW(ATRAS_KOV, 956, false, 10)
VOLTEA_ARROW(NEXT_WIN, 957, true, 15)
VOLTEA_ARROW(ATRAS_WIN, 958, false, 13)
#undef VOLTEA_ARROW

// ---- Name displays --------------------------------------------------------------------------

// Shows the name of the page's level; a release over it enters that level.
class NameDisplay : public MenuButton {
  VOLTEA_KIND(O_NOMBRE_NIVEL, 960)
 public:
  void onCreate() override;
  void onStep() override;

 protected:
  virtual const char* names() const = 0;  // the name sprite, one frame per page
  virtual int firstPage() const = 0;
  virtual bool fades() const { return false; }
  void act() override;

 private:
  void showPage();
};

#define VOLTEA_NAME_DISPLAY(NAME, NUMBER, SPRITE, FIRST, FADES)   \
  class NAME : public NameDisplay {                                \
    VOLTEA_KIND(NAME, NUMBER)                                      \
   protected:                                                      \
    const char* names() const override { return SPRITE; }         \
    int firstPage() const override { return FIRST; }              \
    bool fades() const override { return FADES; }                 \
  };
VOLTEA_NAME_DISPLAY(object102, 961, "NAMES_XD", 1, true)
VOLTEA_NAME_DISPLAY(LEVELS_JEX, 962, "JEX_NAMES", 6, false)
VOLTEA_NAME_DISPLAY(_KOVIR_NAVES, 963, "KOVIR_NAMBES", 9, false)
VOLTEA_NAME_DISPLAY(LEVEL_WIN, 964, "WINNERS_NAMES", 12, false)
#undef VOLTEA_NAME_DISPLAY

// Whether the shown page's level is completed; beside it, its best runs and attempts.
class GG_PERRA_XD : public Instance {
  VOLTEA_KIND(GG_PERRA_XD, 965)
 public:
  void onCreate() override;
  void onStep() override;
  void onDraw(Renderer& r) override;
};

// A level's best runs and attempts as the level-select screens show them, centred at (x, y):
// on one line, or compact on two for the narrow gauntlet columns.
void drawLevelProgress(World& world, Renderer& r, int level, double x, double y, bool compact);

// The fade into a main level: black growing over 41 frames, then the level of `nivelentra`.
class obj_blackscreen : public Instance {
  VOLTEA_KIND(obj_blackscreen, 966)
 public:
  obj_blackscreen() { depth = -100000; }
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onStep() override;
  void onDraw(Renderer& r) override;

  double opacity() const { return opacity_; }

 private:
  double opacity_ = 0;
};

}  // namespace voltea
