#pragma once
// The level editor's room: its state, its two views, the camera and the level's growth.
// The playfield view (700 x 500, scrolling sideways) shows the level; the palette view (a
// column left of it, scrolling up and down) shows the palette far below the level band.
#include "platform/engine/geometry.h"
#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class World;

namespace editor {

inline constexpr const char* kRoom = "room_builder";
inline constexpr double kStartWidth = 2000;
inline constexpr double kMaxWidth = 20000;
inline constexpr double kGrowthStep = 500;
inline constexpr double kFloor = 500;  // items let go below this are removed

// Playfield view: the camera stands at its centre.
inline constexpr double kViewWidth = 700;
inline constexpr double kViewHeight = 500;
inline constexpr double kCameraStartX = 350;
inline constexpr double kCameraHalf = 350;
inline constexpr double kCameraStep = 10;
// Palette view: the column left of the playfield, showing the room below the level band.
inline constexpr double kPaletteWidth = 189;
inline constexpr double kPaletteTop = 800;

// Whether `inst` stands in the editor room; the editor's controls remove themselves elsewhere.
bool inEditorRoom(const Instance& inst);
// Removes `inst` unless it stands in the editor room; true if it stays.
bool stayOnlyInEditor(Instance& inst);

// The playfield view's left and top edges in room coordinates.
double viewLeft(World& w);
inline constexpr double kViewTop = 0;

}  // namespace editor

// The camera the playfield view follows. It also sets the editor's state when the room opens
// and grows the level as pieces come near its end.
class ob_editor_camara : public Instance {
  VOLTEA_KIND(ob_editor_camara, 621)
 public:
  ob_editor_camara() { visible = false; }
  double maxx = editor::kStartWidth;  // the level width after the latest growth
  double previewEndFrame = -1;        // the arrow key that ended a preview moves nothing

  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onStep() override;
  void onEndStep() override;

  // Moves by `dx` within the camera's bounds, as the arrow keys and the scroll handle do;
  // false if the bound stopped it.
  bool scroll(double dx);
  void placeOutsideFloor();
  void placeViews();

 private:
  void growLevel();
};

namespace editor {
ob_editor_camara* camera(World& w);
// Whether the name dialog of the save button is open: the camera stays put while it is.
bool nameDialogOpen(World& w);
// Whether the music preview runs: the camera follows its line.
bool previewRunning(World& w);
// Snap of one coordinate: rounded down, toward minus infinity, to a multiple of `cell`.
double snapDown(double v, double cell);
// The bounding box of the instance's whole picture (its frame, scaled and turned).
Rect pictureBox(World& w, const Instance& inst);
// Whether the cursor is on a shown button of the editor (or the scroll handle): a press
// there is the button's, not the pieces' under it.
bool cursorOnControl(World& w);
// Distance from the instance's picture box to the cursor (0 inside it).
double cursorDistance(World& w, const Instance& inst);

void registerCoreKinds(KindRegistry& k);
}  // namespace editor

}  // namespace voltea
