/*
 * Registers the game's kinds with their parents and then the reactions between balls and pieces.
 * The parent given to add() decides which group a kind belongs to, so one reaction or lookup on a
 * parent serves its descendants as well. Within each group here a parent is added before its
 * children. Collision order matters too, as it settles what happens when a ball touches several
 * things in one frame.
 */
#include "shell/kinds.h"

#include "editor/editor_items.h"
#include "menus/menu_kinds.h"
#include "online/online_kinds.h"
#include "play/balls.h"
#include "play/effects.h"
#include "play/level_start.h"
#include "play/music_controller.h"
#include "play/pieces.h"
#include "play/portals.h"
#include "replay/replay_kinds.h"
#include "run/run_kinds.h"
#include "shell/startup.h"
#include "storage/level_loaders.h"

namespace voltea {

namespace {

// PIEZA is the root of nearly all of these. A new piece needs the right parent as well as an
// entry: under PELIGRO it belongs with the hazards, under PISO with the floors.
void registerPieces(KindRegistry& k) {
  k.add<PIEZA>();
  k.add<PISO, PIEZA>();
  k.add<PISO_01, PISO>();
  k.add<PISO_01e, PISO>();
  k.add<PISO_02, PISO>();
  k.add<PISO_03, PISO>();
  k.add<PISO_04, PISO>();
  k.add<PISO_05, PISO>();
  k.add<PISO_10, PISO>();
  k.add<PISO_BLOQUE, PISO>();
  // Has no parent, so unlike the PISO kinds above it is not reached through PISO or PIEZA.
  k.add<PISO_AFUERA>();
  k.add<PELIGRO, PIEZA>();
  k.add<O_ENE_01, PELIGRO>();
  k.add<O_ENE_02, PELIGRO>();
  k.add<O_ENE_03, PELIGRO>();
  k.add<O_ENE_04, PELIGRO>();
  k.add<O_ENE_05, PELIGRO>();
  k.add<O_ENE_06, PELIGRO>();
  k.add<O_ENE_07, PELIGRO>();
  k.add<O_ENE_08, PELIGRO>();
  k.add<O_ENE_09, PELIGRO>();
  k.add<O_ENE_10, PELIGRO>();
  k.add<O_ENE_11, PELIGRO>();
  k.add<OP_01, PELIGRO>();
  k.add<DECORACION, PIEZA>();
  k.add<O_DECO_000, DECORACION>();
  k.add<O_DECO_002, DECORACION>();
  k.add<O_DECO_004, DECORACION>();
  k.add<O_DECO_005, DECORACION>();
  k.add<O_DECO_006, DECORACION>();
  k.add<O_DECO_007, DECORACION>();
  k.add<O_DECO_012, DECORACION>();
  // Sits directly under PIEZA, so it is neither floor, hazard nor decoration.
  k.add<O_end, PIEZA>();

  k.add<PORTAL, PIEZA>();
  // An intermediate parent: its three children are size portals to the balls, and a further size
  // needs no new collision entry.
  k.add<SizePortal, PORTAL>();
  k.add<O_MINIS, SizePortal>();
  k.add<O_NORMALES, SizePortal>();
  k.add<O_GRANDE, SizePortal>();
  // Works the same way for the seven speed portals.
  k.add<SpeedPortal, PORTAL>();
  k.add<O_VELOCIDAD_X0, SpeedPortal>();
  k.add<O_VELOCIDAD_X1, SpeedPortal>();
  k.add<O_VELOCIDAD_X2, SpeedPortal>();
  k.add<O_VELOCIDAD_X3, SpeedPortal>();
  k.add<O_VELOCIDAD_X4, SpeedPortal>();
  k.add<O_VELOCIDAD_X5, SpeedPortal>();
  k.add<O_VELOCIDAD_X10, SpeedPortal>();
  // This kind and O_CREA hang directly under PORTAL, so the size and speed groups do not include
  // them.
  k.add<O_DESTRUYE, PORTAL>();
  k.add<O_CREA, PORTAL>();
  // Markers form their own branch beside PORTAL; even O_MARCA_PORTAL is no portal by parentage.
  k.add<MARCA, PIEZA>();
  k.add<O_MARCA_PORTAL, MARCA>();
  k.add<O_MARCA_V000, MARCA>();
  k.add<O_MARCA_V001, MARCA>();
  k.add<O_MARCA_V002, MARCA>();
  k.add<O_MARCA_V003, MARCA>();
  k.add<O_MARCA_V004, MARCA>();
  k.add<O_MARCA_V010, MARCA>();
  // The eight theme kinds share this parent, as the three floor styles below share
  // FloorStyleSwitch.
  k.add<ThemeSwitch, PIEZA>();
  k.add<O_TEMA_AZUL, ThemeSwitch>();
  k.add<O_TEMA_VIOLETA, ThemeSwitch>();
  k.add<O_TEMA_NARANJA, ThemeSwitch>();
  k.add<O_TEMA_ROJO, ThemeSwitch>();
  k.add<O_TEMA_VERDE, ThemeSwitch>();
  k.add<O_TEMA_MORADITO, ThemeSwitch>();
  k.add<O_TEMA_ROSA, ThemeSwitch>();
  k.add<O_TEMA_CIELO, ThemeSwitch>();
  k.add<FloorStyleSwitch, PIEZA>();
  k.add<O_PISOS_1, FloorStyleSwitch>();
  k.add<O_PISOS_2, FloorStyleSwitch>();
  k.add<O_PISOS_3, FloorStyleSwitch>();
  k.add<O_META, PIEZA>();
}

void registerBalls(KindRegistry& k) {
  k.add<Ball>();
  k.add<P_FLYNG, Ball>();
  k.add<P_PLAYING_INVERTIDO_XDXD, Ball>();
  // Hazards first: a ball touching a hazard and a floor in the same frame dies, so the
  // hazard must be seen before the floor puts the ball back.
  k.collision(&Ball::touchHazard);
  // Reactions declared on Ball serve both ball kinds.
  k.collision(&Ball::touchSizePortal);
  k.collision(&Ball::touchSpeedPortal);
  // This reaction and the next are declared on one ball kind each, so the other kind does not get
  // them.
  k.collision(&P_FLYNG::touchDoubles);
  k.collision(&P_PLAYING_INVERTIDO_XDXD::touchDestroy);
  k.collision(&Ball::touchThemeSwitch);
  k.collision(&Ball::touchFloorStyleSwitch);
  k.collision(&Ball::touchFinish);
  // Stays last, so the portal, switch and finish reactions are also listed ahead of the floor.
  k.collision(&Ball::land);
}

// Every effect has EFECTO as its parent, so the whole group can be reached through it.
void registerEffects(KindRegistry& k) {
  k.add<EFECTO>();
  k.add<ESTELA_WAVE, EFECTO>();
  k.add<RAYO, EFECTO>();
  k.add<O_PARTICULA_ELLIPSE, EFECTO>();
  k.add<O_PARTICULA_MOUSE, EFECTO>();
  k.add<S_RASTRO_ARA_A, EFECTO>();
  k.add<ORBE_BLANCO, EFECTO>();
  k.add<O_PATH_BLANCO, EFECTO>();
  k.add<EFECTO_BOLA, EFECTO>();
  k.add<EFECTO_GOLPE, EFECTO>();
  k.add<O_ENTRADA_LEVEL, EFECTO>();
}

// These have no parent, so each is reached only by its own kind. Most are created together by
// obj_CONTROL_TOTAL at the start of a level.
void registerControllers(KindRegistry& k) {
  k.add<O_VARIABLES>();
  k.add<obj_control_exit>();
  k.add<obj_CONTROL_TOTAL>();
  k.add<C_MUSICA_XD>();
  k.add<CONTROL_ZOOM>();
  k.add<O_CONTROL_01>();
  k.add<O_CONTROL_02>();
  k.add<O_CONTROL_DE_BOTONES>();
  k.add<O_CONTROL_PARTICULAS>();
  k.add<O_TEMA>();
  k.add<O_AUTO_FPS>();
  k.add<ok>();
  k.add<object107>();
}

}  // namespace

// Pieces go before balls, so the kinds that the ball reactions refer to are already registered.
// buildGameContent() finalizes the registry right after this returns, so new groups have to be
// added here.
void registerKinds(KindRegistry& kinds) {
  registerPieces(kinds);
  registerBalls(kinds);
  registerEffects(kinds);
  registerControllers(kinds);
  registerRunKinds(kinds);
  registerMenuKinds(kinds);
  registerLoaderKinds(kinds);
  registerEditorKinds(kinds);
  registerOnlineKinds(kinds);
  registerReplayKinds(kinds);
}

}  // namespace voltea
