#pragma once
// The palette: one entry per placeable kind in a column that scrolls up and down in its own
// view. A press on an entry creates a new piece under the cursor, already carried.
#include <string>
#include <vector>

#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

namespace editor {
// Breaks a label into lines of at most `perLine` characters at its spaces (a longer word
// keeps a line of its own).
std::vector<std::string> wrapLabel(const std::string& text, size_t perLine);
}  // namespace editor

// What the palette view follows: only its y changes.
class obj_scroll : public Instance {
  VOLTEA_KIND(obj_scroll, 632)
 public:
  static constexpr double kStep = 10;
  void onCreate() override;
  void onStep() override;
  void onDraw(Renderer& r) override;
};

// The two scroll arrows, kept at the top and the bottom of the palette view.
class PaletteArrow : public Instance {
 public:
  void onCreate() override;
  void onEndStep() override;
  // Whether the left button is held with the cursor on it.
  bool held() const;
  double cursorDistance() const;

 protected:
  virtual double viewY() const = 0;
};

class obj_uobjetos : public PaletteArrow {
  VOLTEA_KIND(obj_uobjetos, 633)
 protected:
  double viewY() const override { return 48; }
};

class obj_dobjetos : public PaletteArrow {
  VOLTEA_KIND(obj_dobjetos, 634)
 protected:
  double viewY() const override { return 452; }
};

class PaletteEntry : public Instance {
  VOLTEA_KIND(PaletteEntry, 655)
 public:
  void onCreate() override;
  void onEndStep() override;
  void onMousePressed(MouseButton b) override;
  void onDraw(Renderer& r) override;

 protected:
  // The kind of the piece it creates.
  virtual int creates() const = 0;
  virtual const char* label() const = 0;
  // Whether a press may create a piece now.
  virtual bool mayCreate() const;

 private:
  int picture_ = -1;
};

#define VOLTEA_PALETTE_ENTRY(NAME, NUMBER, ITEM, LABEL)           \
  class NAME : public PaletteEntry {                              \
    VOLTEA_KIND(NAME, NUMBER)                                     \
   protected:                                                     \
    int creates() const override { return ITEM::kKindNumber; }    \
    const char* label() const override { return LABEL; }          \
  };

}  // namespace voltea

#include "editor/editor_items.h"

namespace voltea {

VOLTEA_PALETTE_ENTRY(L_PISO_01, 635, obj_piso_01_e, "Bloque")
VOLTEA_PALETTE_ENTRY(L_PMINI, 636, obj_PMINI_e, "Mini")
VOLTEA_PALETTE_ENTRY(L_PNORMAL, 637, obj_PNORMAL_e, "Normal")
VOLTEA_PALETTE_ENTRY(L_PGRANDE, 638, obj_PGRANDE_e, "Grande")
VOLTEA_PALETTE_ENTRY(L_PDOBLES, 639, obj_PDOBLES_e, "Doble")
VOLTEA_PALETTE_ENTRY(L_PDESTRUYE, 640, obj_PDESTRUYE_e, "Quitar doble")
VOLTEA_PALETTE_ENTRY(L_VX0, 641, obj_VX0_e, "Velocidad 0")
VOLTEA_PALETTE_ENTRY(L_VX1, 642, obj_VX1_e, "Velocidad 1")
VOLTEA_PALETTE_ENTRY(L_VX2, 643, obj_VX2_e, "Velocidad 2")
VOLTEA_PALETTE_ENTRY(L_VX3, 644, obj_VX3_e, "Velocidad 3")
VOLTEA_PALETTE_ENTRY(L_VX4, 645, obj_VX4_e, "Velocidad 4")
VOLTEA_PALETTE_ENTRY(L_D1, 646, obj_D1_e, "Deco 1")
VOLTEA_PALETTE_ENTRY(L_D2, 647, obj_D2_e, "Deco 2")
VOLTEA_PALETTE_ENTRY(L_D3, 648, obj_D3_e, "Deco 3")
VOLTEA_PALETTE_ENTRY(L_D4, 649, obj_D4_e, "Deco 4")
VOLTEA_PALETTE_ENTRY(L_ENE_05, 650, obj_ENE_05_e, "Espinas")
VOLTEA_PALETTE_ENTRY(L_ENE_01, 651, obj_ENE_01_e, "Pincho")
VOLTEA_PALETTE_ENTRY(L_ENE_03, 652, obj_ENE_03_e, "Sierra")
VOLTEA_PALETTE_ENTRY(L_FINAL, 654, obj_FINAL_e, "Final")

// The start marker's entry: creates one only while there is none.
class L_Strartpos : public PaletteEntry {
  VOLTEA_KIND(L_Strartpos, 653)
 protected:
  int creates() const override { return obj_starposs::kKindNumber; }
  const char* label() const override { return "Inicio"; }
  bool mayCreate() const override;
};

#undef VOLTEA_PALETTE_ENTRY

}  // namespace voltea
