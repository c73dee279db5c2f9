#pragma once
// The grid editor: floor pieces painted on a 16-pixel grid, a piece menu in a room of its
// own, and a plain-text save of the whole room.
#include <string>
#include <vector>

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
  static constexpr double kFloorEntry = 7;  // PISO_01 in the piece menu
  bool shift = false;
  bool started = false;  // its room has started once
  obj_control_e() { visible = false; }
  void fields(FieldVisitor& v) override;
  void onRoomStart() override;
  void onStep() override;
  void onEndStep() override;
  void onKeyPressed(Key key) override;
  void onKeyReleased(Key key) override;

  // The chosen piece at the grid place nearest (x, y), unless it would overlap a piece.
  void placePiece(double x, double y);
  void removePiecesAt(double x, double y);
  // One stroke (press to release) is one step.
  bool undo();
  bool redo();
  size_t undoSteps() const { return undo_.size(); }
  // The saved form: the object count, then x, y and kind number of every object.
  static std::string savedForm(World& w);

 private:
  void saveAndLeave();
  void askAndLeave();
  void openPieceMenu();
  void discardPieces();
  struct Change {
    bool added;  // else removed
    int kind;
    double x, y;
  };
  using Stroke = std::vector<Change>;
  void applyStroke(const Stroke& stroke, bool forward);
  // Kept with the room while the piece menu is open; not part of snapshots.
  Stroke stroke_;
  std::vector<Stroke> undo_, redo_;
};

namespace editor {
// The play object that piece-menu entry `number` stands for; null outside 1 to 28.
const char* gridEntryObject(int number);
// Whether `inst` is a piece placed in the grid editor (not one of its own objects).
bool isGridPiece(const Instance& inst);
}  // namespace editor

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

// The 28 entries of the piece menu, by number, with the play object each stands for.
#define VOLTEA_GRID_ENTRIES(X)                                                                      \
  X(001, O_MINIS) X(002, O_NORMALES) X(003, P_FLYNG) X(004, O_GRANDE) X(005, O_DESTRUYE)             \
  X(006, O_CREA) X(007, PISO_01) X(008, O_ENE_01) X(009, O_ENE_03) X(010, O_DECO_002)                \
  X(011, O_VELOCIDAD_X0) X(012, O_VELOCIDAD_X1) X(013, O_VELOCIDAD_X2) X(014, O_VELOCIDAD_X3)        \
  X(015, O_VELOCIDAD_X4) X(016, O_VELOCIDAD_X5) X(017, O_VELOCIDAD_X10) X(018, O_TEMA_AZUL)          \
  X(019, O_TEMA_VIOLETA) X(020, O_TEMA_NARANJA) X(021, O_TEMA_CIELO) X(022, O_TEMA_VERDE)            \
  X(023, O_TEMA_MORADITO) X(024, O_TEMA_ROSA) X(025, O_ENE_02) X(026, O_ENE_04) X(027, O_ENE_05)     \
  X(028, O_DECO_006)

#define VOLTEA_GRID_ENTRY(N, PLAY)                                    \
  class obj_item##N : public GridMenuEntry {                          \
    VOLTEA_KIND(obj_item##N, 671 + (1##N - 1000))                     \
   public:                                                            \
    int number() const override { return 1##N - 1000; }               \
    const char* playObject() const override { return #PLAY; }         \
  };

VOLTEA_GRID_ENTRIES(VOLTEA_GRID_ENTRY)
#undef VOLTEA_GRID_ENTRY

}  // namespace voltea
