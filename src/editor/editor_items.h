#pragma once
// The editor's placeable pieces, one kind per stored identifier, and its two markers. Their
// behaviour in the editor (carrying, snapping, tools) comes with the editor itself; here they
// are pieces that the edit loader can create and the editor's save can read back.
#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class EditorItem : public Instance {
  VOLTEA_KIND(EditorItem, 600)
 public:
  bool carried = true;
  bool clickPending = true;
  void fields(FieldVisitor& v) override;
  void onCreate() override;
};

#define VOLTEA_EDITOR_ITEM(NAME, NUMBER) \
  class NAME : public EditorItem {       \
    VOLTEA_KIND(NAME, NUMBER)            \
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

void registerEditorKinds(KindRegistry& kinds);

}  // namespace voltea
