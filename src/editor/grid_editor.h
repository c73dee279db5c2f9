#pragma once
// The grid editor: floor pieces painted on a 16-pixel grid, a piece menu in a room of its
// own, and a plain-text save of the whole room.
#include <string>

#include "menus/menu_button.h"
#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class World;

inline constexpr const char* kGridRoom = "roo_editor";
inline constexpr const char* kGridMenuRoom = "roo_editor_menu";
inline constexpr const char* kGridNamePrompt = "level name";
inline constexpr const char* kGridLeaveQuestion = "Save level?";

// The grid editor's controller: placing and removing pieces, the camera key, saving and
// leaving.
class obj_control_e : public Instance {
  VOLTEA_KIND(obj_control_e, 669)
 public:
  static constexpr double kCell = 16;
  bool shift = false;
  double itemactual = 1;  // the piece-menu choice: recorded, placement always uses PISO_01
  obj_control_e() { visible = false; }
  void fields(FieldVisitor& v) override;
  void onRoomStart() override;
  void onStep() override;
  void onKeyPressed(Key key) override;
  void onKeyReleased(Key key) override;

  // A floor piece at the grid place nearest (x, y), unless one stands there already.
  void placePiece(double x, double y);
  void removePiecesAt(double x, double y);
  // The saved form: the object count, then x, y and kind number of every object.
  static std::string savedForm(World& w);

 private:
  void saveAndLeave();
  void askAndLeave();
  void openPieceMenu();
  void discardPieces();
};

// What the grid editor's view follows; Space makes it jump to the cursor.
class obj_cam : public Instance {
  VOLTEA_KIND(obj_cam, 670)
 public:
  obj_cam() { visible = false; }
  void onCreate() override;
  void onEndStep() override;
};

// The grid lines, in black.
class obj_drawer_grid : public Instance {
  VOLTEA_KIND(obj_drawer_grid, 671)
 public:
  void onCreate() override;
  void onDraw(Renderer& r) override;
};

// A bar at the top-left of the view that fills as the view moves right.
class obj_barra_nivel_e : public Instance {
  VOLTEA_KIND(obj_barra_nivel_e, 667)
 public:
  void onCreate() override;
  void onDraw(Renderer& r) override;
  double filledWidth() const;
};

// Back from the piece menu to the grid editor as it was left.
class obj_editor_menu_atras : public MenuButton {
  VOLTEA_KIND(obj_editor_menu_atras, 668)
 public:
  void onKeyPressed(Key key) override;

 protected:
  ButtonFeel feel() const override;
  void act() override;
};

// An entry of the piece menu: its number and the play object it stands for.
class GridMenuEntry : public Instance {
 public:
  bool selected = false;
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onStep() override;
  void onMousePressed(MouseButton b) override;
  void onDraw(Renderer& r) override;
  virtual int number() const = 0;
  virtual const char* playObject() const = 0;

 private:
  int picture_ = -1;
};

#define VOLTEA_GRID_ENTRY(N, PLAY)                                    \
  class obj_item##N : public GridMenuEntry {                          \
    VOLTEA_KIND(obj_item##N, 671 + (1##N - 1000))                     \
   public:                                                            \
    int number() const override { return 1##N - 1000; }               \
    const char* playObject() const override { return #PLAY; }         \
  };

VOLTEA_GRID_ENTRY(001, O_MINIS)
VOLTEA_GRID_ENTRY(002, O_NORMALES)
VOLTEA_GRID_ENTRY(003, P_FLYNG)
VOLTEA_GRID_ENTRY(004, O_GRANDE)
VOLTEA_GRID_ENTRY(005, O_DESTRUYE)
VOLTEA_GRID_ENTRY(006, O_CREA)
VOLTEA_GRID_ENTRY(007, PISO_01)
VOLTEA_GRID_ENTRY(008, O_ENE_01)
VOLTEA_GRID_ENTRY(009, O_ENE_03)
VOLTEA_GRID_ENTRY(010, O_DECO_002)
VOLTEA_GRID_ENTRY(011, O_VELOCIDAD_X0)
VOLTEA_GRID_ENTRY(012, O_VELOCIDAD_X1)
VOLTEA_GRID_ENTRY(013, O_VELOCIDAD_X2)
VOLTEA_GRID_ENTRY(014, O_VELOCIDAD_X3)
VOLTEA_GRID_ENTRY(015, O_VELOCIDAD_X4)
VOLTEA_GRID_ENTRY(016, O_VELOCIDAD_X5)
VOLTEA_GRID_ENTRY(017, O_VELOCIDAD_X10)
VOLTEA_GRID_ENTRY(018, O_TEMA_AZUL)
VOLTEA_GRID_ENTRY(019, O_TEMA_VIOLETA)
VOLTEA_GRID_ENTRY(020, O_TEMA_NARANJA)
VOLTEA_GRID_ENTRY(021, O_TEMA_CIELO)
VOLTEA_GRID_ENTRY(022, O_TEMA_VERDE)
VOLTEA_GRID_ENTRY(023, O_TEMA_MORADITO)
VOLTEA_GRID_ENTRY(024, O_TEMA_ROSA)
VOLTEA_GRID_ENTRY(025, O_ENE_02)
VOLTEA_GRID_ENTRY(026, O_ENE_04)
VOLTEA_GRID_ENTRY(027, O_ENE_05)
VOLTEA_GRID_ENTRY(028, O_DECO_006)
#undef VOLTEA_GRID_ENTRY

}  // namespace voltea
