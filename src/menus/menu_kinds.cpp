/*
 * Adds the kinds of the menu screens to a KindRegistry in five groups: navigation, level select,
 * packs, icons and settings, then screen parts. A kind is added with its parent where one is
 * named, and a parent is added before the kinds that name it. MenuButton is added in the first
 * group and named as a parent by the next two, so keeping that order means navigation stays first.
 */
#include "menus/menu_kinds.h"

#include "menus/credits.h"
#include "menus/icons.h"
#include "menus/level_select.h"
#include "menus/navigation.h"
#include "menus/packs.h"
#include "menus/screen_decor.h"
#include "menus/settings.h"

namespace voltea {

namespace {

// Parent comes first so that a call names it once and lists its kinds after it; the comma fold
// adds them from left to right. With CheckBox, CASILLA_FPS and CASILLA_MUTE it runs
// add<CASILLA_FPS, CheckBox>, then add<CASILLA_MUTE, CheckBox>.
template <class Parent, class... Kinds>
void addAll(KindRegistry& k) {
  (k.add<Kinds, Parent>(), ...);
}

void registerNavigation(KindRegistry& k) {
  k.add<MenuButton>();
  k.add<ScreenButton, MenuButton>();
  addAll<ScreenButton, object92, object93, O_SETTINGS, O_MENU_03, object91, obj_ranTexto, obj_comunidad,
         O_CHALLENGES, O_GAUNTLELTS, O_WINNERS, obj_menu_editor, obj_bn_editor,
         obj_bn_levels, obj_bn_onlineLevels, obj_btn_search, OBJ_recientes, obj_packs,
         O_DORLAN_ENTR_ALVL_SXSVSHCDV, O_KOVIR_ENTRA_LEVEL_XD, ENTRA_G_TELVO, ENTRA_G_WENDOL,
         ENTRA_G_DORLAN, obj_estereg>(k);
  k.add<O_EXIT, MenuButton>();
  // Back buttons reach MenuButton through ScreenButton, as their C++ bases do.
  k.add<BackButton, ScreenButton>();
  addAll<BackButton, O_BACK_MENU, RETROCEDER_CREDTS, object395, O_BACK_EXTRAS, obj_fk_go_back,
         obj_seleccioner_atras, O_BACK_CHALLENGUES, O_BACK_GOUINTLETS, O_BACK_PASWORD>(k);
  // Hangs from MenuButton directly: it has no target() and goes to the parent screen instead.
  k.add<O_VOLVER, MenuButton>();
}

void registerLevelSelect(KindRegistry& k) {
  k.add<PageArrow, MenuButton>();
  addAll<PageArrow, NEXT_LVLS, ATRAS_LVLS, NEXT_JEX, ATRAS_JEX, NEXT_KOV, ATRAS_KOV, NEXT_WIN, ATRAS_WIN>(k);
  k.add<NameDisplay, MenuButton>();
  addAll<NameDisplay, object102, LEVELS_JEX, _KOVIR_NAVES, LEVEL_WIN>(k);
  k.add<GG_PERRA_XD>();
  k.add<obj_blackscreen>();
}

void registerPacks(KindRegistry& k) {
  k.add<GauntletButton, MenuButton>();
  addAll<GauntletButton, G_TELVO_01, G_TELVO_02, G_TELVO_03, G_TELVO_04, G_TELVO_05, O_WENDOL_01,
         O_WENDOL_02, O_WENDOL_03, O_WENDOL_04, O_WENDOL_05, O_DORLAN_01, O_DORLAN_02, O_DORLAN_03,
         O_DORLAN_04, O_DORLAN_05>(k);
  // Badges derive from Instance, not MenuButton, so no parent is named.
  k.add<GauntletBadge>();
  addAll<GauntletBadge, GG_TELVO_01, GG_TELVO_02, GG_TELVO_03, GG_TELVO_04, GG_TELVO_05, GG_WENDOL_01,
         GG_WENDOL_02, GG_WENDOL_03, GG_WENDOL_04, GG_WENDOL_05, GG_DORLAN_01, GG_DORLAN_02, GG_DORLAN_03,
         GG_DORLAN_04, GG_DORLAN_05>(k);
  k.add<ChannelLink, MenuButton>();
  addAll<ChannelLink, O_SUBS_WIN, O_SUB_KOVIR, O_SUB_DORLAN>(k);
  k.add<MenuFloor>();
  addAll<MenuFloor, O_PISO_31, o_piso_jex, o_piso_kovir, O_PISO_WENDOL, O_PISO_WIN>(k);
}

void registerIconsAndSettings(KindRegistry& k) {
  k.add<IconButton>();
  addAll<IconButton, I_DORLAN, I_PELKA, I_GANTH, I_KOVIR, I_TELVO, I_NIMBA, I_LODRI, I_FUMBO, I_WENDOL,
         I_CRUPA, I_WINNER_01, I_WINNER_02, I_WINNER_03, I_WINNER_04, I_WINNER_05>(k);
  k.add<object100>();
  k.add<CheckBox>();
  addAll<CheckBox, CASILLA_FPS, CASILLA_LOW_DETAIL, CASILLA_FULL, CASILLA_MUTE>(k);
  k.add<VolumeSlider>();
  addAll<VolumeSlider, BARRA_MUSICA, BARRA_EFECTOS>(k);
}

void registerScreenParts(KindRegistry& k) {
  k.add<music_credi>();
  k.add<object128>();
  k.add<object164>();
  k.add<O_FONDO>();
  k.add<O_TITULO>();
}

}  // namespace

void registerMenuKinds(KindRegistry& kinds) {
  registerNavigation(kinds);
  registerLevelSelect(kinds);
  registerPacks(kinds);
  registerIconsAndSettings(kinds);
  registerScreenParts(kinds);
}

}  // namespace voltea
