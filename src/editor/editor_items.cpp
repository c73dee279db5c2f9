#include "editor/editor_items.h"

#include "play/kind_sprite.h"

namespace voltea {

void EditorItem::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("carried", carried);
  v.field("clickPending", clickPending);
}

void EditorItem::onCreate() {
  if (sprite < 0) sprite = kindSprite(*this);
}

void registerEditorKinds(KindRegistry& k) {
  k.add<EditorItem>();
  k.add<obj_piso_01_e, EditorItem>();
  k.add<obj_PMINI_e, EditorItem>();
  k.add<obj_PNORMAL_e, EditorItem>();
  k.add<obj_PGRANDE_e, EditorItem>();
  k.add<obj_PDOBLES_e, EditorItem>();
  k.add<obj_PDESTRUYE_e, EditorItem>();
  k.add<obj_VX0_e, EditorItem>();
  k.add<obj_VX1_e, EditorItem>();
  k.add<obj_VX2_e, EditorItem>();
  k.add<obj_VX3_e, EditorItem>();
  k.add<obj_VX4_e, EditorItem>();
  k.add<obj_D1_e, EditorItem>();
  k.add<obj_D2_e, EditorItem>();
  k.add<obj_D3_e, EditorItem>();
  k.add<obj_D4_e, EditorItem>();
  k.add<obj_ENE_05_e, EditorItem>();
  k.add<obj_ENE_01_e, EditorItem>();
  k.add<obj_ENE_03_e, EditorItem>();
  k.add<obj_starposs, EditorItem>();
  k.add<obj_FINAL_e, EditorItem>();
}

}  // namespace voltea
