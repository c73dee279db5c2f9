#pragma once
// The editor's placeable pieces, one kind per stored identifier, and its two markers: carried
// by the cursor, snapped when let go, moved, removed, copied, turned and sized by the tools.
#include <string>
#include <vector>

#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class World;

// How a kind differs from the common behaviour of the pieces.
struct ItemTraits {
  double carryX = 0, carryY = 0;      // added to the cursor while carried
  double snapY1 = 0, snapY2 = 0;      // added to y on release, grid modes 1 and 2
  double snapX2 = 0;                  // added to x on release, grid mode 2
  double floor = 500;                 // let go below this, the piece is removed
  bool removedBelowOnAnyRelease = false;
  bool takesGlobalAngle = true;       // a new piece starts at `angulo` (else 0)
  bool takesGlobalScale = true;       // a new piece starts at `escala` (else 1)
  bool rotates = true, scales = true;
  bool rotationSetsGlobal = true;     // turning it updates `angulo`
  bool rotationShowsIndicator = true; // turning it shows or hides the right-angle indicator
  bool scalingSetsGlobal = true;      // sizing it updates `escala`
  bool doublePress = true;
  bool copies = true;
  bool rightPressRemoves = true;
  bool snapsOnEveryReleaseOver = false;  // pressed before or not
  bool releasedElsewhere = true;         // a release anywhere lets it go
  bool animates = true;
};

class EditorItem : public Instance {
  VOLTEA_KIND(EditorItem, 600)
 public:
  static constexpr int kPressFrames = 15;

  bool carried = true;
  bool rotating = false;
  bool scaling = false;
  bool clickPending = true;
  double pressCount = 0;
  double pressTimer = 0;
  double createdFrame = -1;  // a press in the frame it was made in is the one that made it
  double uid = 0;            // names the piece across undo and redo; also its place in the save order
  bool selected = false;     // inside the latest selection box
  // The picture box when the scale tool took the piece: distances are measured from it, not
  // from the box that grows with the scale.
  std::vector<double> scaleBox;
  bool following = false;    // moves with the piece a group gesture works on
  double groupX = 0, groupY = 0;  // its place from that piece

  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onDestroy() override;
  void onStep() override;
  void onGlobalMousePressed(MouseButton b) override;
  void onGlobalMouseReleased(MouseButton b) override;
  void onDraw(Renderer& r) override;

  virtual ItemTraits traits() const { return {}; }
  // "Over the piece" means inside its bounding box, edges included: the pieces' play masks
  // leave out corners where the cursor carries some of them.
  bool underCursor() const;
  void startScaling();

 private:
  void pressedOver(MouseButton b);
  void releasedOver();
  void releasedAnywhere();
  void follow();
  void turnTowardCursor();
  void sizeByCursor();
  void countPress();
  void snapToCursor();
};

#define VOLTEA_EDITOR_ITEM(NAME, NUMBER)                    \
  class NAME : public EditorItem {                          \
    VOLTEA_KIND(NAME, NUMBER)                               \
   public:                                                  \
    ItemTraits traits() const override;                     \
  };

VOLTEA_EDITOR_ITEM(obj_piso_01_e, 601)
VOLTEA_EDITOR_ITEM(obj_PMINI_e, 602)
VOLTEA_EDITOR_ITEM(obj_PNORMAL_e, 603)
VOLTEA_EDITOR_ITEM(obj_PGRANDE_e, 604)
VOLTEA_EDITOR_ITEM(obj_PDOBLES_e, 605)
VOLTEA_EDITOR_ITEM(obj_PDESTRUYE_e, 606)
VOLTEA_EDITOR_ITEM(obj_VX0_e, 607)
VOLTEA_EDITOR_ITEM(obj_VX1_e, 608)
VOLTEA_EDITOR_ITEM(obj_VX2_e, 609)
VOLTEA_EDITOR_ITEM(obj_VX3_e, 610)
VOLTEA_EDITOR_ITEM(obj_VX4_e, 611)
VOLTEA_EDITOR_ITEM(obj_D1_e, 612)
VOLTEA_EDITOR_ITEM(obj_D2_e, 613)
VOLTEA_EDITOR_ITEM(obj_D3_e, 614)
VOLTEA_EDITOR_ITEM(obj_D4_e, 615)
VOLTEA_EDITOR_ITEM(obj_ENE_05_e, 616)
VOLTEA_EDITOR_ITEM(obj_ENE_01_e, 617)
VOLTEA_EDITOR_ITEM(obj_ENE_03_e, 618)
VOLTEA_EDITOR_ITEM(obj_starposs, 619)
VOLTEA_EDITOR_ITEM(obj_FINAL_e, 620)

#undef VOLTEA_EDITOR_ITEM

// The picture an item of the named kind shows.
int itemPicture(World& w, const std::string& kindName);

// The speed index (0 to 4) of an editor speed portal, or -1 for any other item.
int editorSpeedIndex(const Instance& item);

void registerEditorKinds(KindRegistry& kinds);

}  // namespace voltea
