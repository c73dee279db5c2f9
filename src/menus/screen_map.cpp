/*
 * Holds the table of menu screens and moves between them. A row ties a room name to its title,
 * parent, background picture, accent and texts; the way back is found by looking up the current
 * room and opening its parent. Apart from the editor, whose return room is kept in the globals, a
 * screen leads back to the same parent however it was reached. The rows and texts are constants
 * with static storage, so the pointers and spans handed out stay valid for the whole run.
 */
#include "menus/screen_map.h"

#include <string>

#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

namespace {

constexpr Color kCyanA = Color::rgb(0x00B8E0), kMagentaA = Color::rgb(0xC0209F),
                kGoldA = Color::rgb(0xD08A00), kGreenA = Color::rgb(0x20A050),
                kRedA = Color::rgb(0xC02040), kVioletA = Color::rgb(0x7040E0);

// The root's title is drawn as a logo of size 96 from y 28, nominally down to 124, so this line
// starts below that.
constexpr ScreenText kMainTexts[] = {
    {444, 146, 20, "Un toque cambia la gravedad", TextAlign::Center, Color::rgb(0xB8C8FF)},
};
constexpr ScreenText kExtrasTexts[] = {
    {444, 80, 22, "PACKS DE CREADORES", TextAlign::Center, Color::rgb(0xFFD870)},
    {444, 206, 22, "NIVELES DE LOS JUGADORES", TextAlign::Center, Color::rgb(0x90F0FF)},
};
constexpr ScreenText kChallengeTexts[] = {
    {444, 84, 22, "Dos creadores, tres niveles cada uno", TextAlign::Center, Color::rgb(0xFFD0F0)},
};
constexpr ScreenText kGauntletTexts[] = {
    {444, 84, 22, "Cinco niveles seguidos de cada creador", TextAlign::Center, Color::rgb(0xC0F0FF)},
};
constexpr ScreenText kGauntletLevelTexts[] = {
    {444, 370, 20, "Supera los cinco para completar el gauntlet", TextAlign::Center, Color::rgb(0xC0C8E8)},
};
// Shared by the level list, both creator packs and the winners' screen; wording meant for just one
// of them needs an array of its own.
constexpr ScreenText kPagedTexts[] = {
    {444, 318, 18, "Toca el nivel para jugar", TextAlign::Center, Color::rgb(0xC0C8E8)},
};
constexpr ScreenText kIconTexts[] = {
    {150, 345, 20, "TU ICONO", TextAlign::Center, Color::rgb(0xC0F0FF)},
};
// A label with a note has it 34 lower, and the rows on the left are 80 apart: 100, 180, 260, 340.
// The array holds only texts, so moving a line does not move its control. The labels leave out the
// colour and get the default white.
constexpr ScreenText kSettingsTexts[] = {
    {160, 100, 26, "60 FPS", TextAlign::Left},
    {160, 134, 17, "Se aplica en el siguiente nivel", TextAlign::Left, Color::rgb(0xA0A8C8)},
    {160, 180, 26, "BAJO DETALLE", TextAlign::Left},
    {160, 214, 17, "Sin partículas ni decoraciones", TextAlign::Left, Color::rgb(0xA0A8C8)},
    {160, 260, 26, "PANTALLA COMPLETA", TextAlign::Left},
    {160, 294, 17, "Ocupa toda la pantalla", TextAlign::Left, Color::rgb(0xA0A8C8)},
    {160, 340, 26, "BOLA FANTASMA", TextAlign::Left},
    {160, 374, 17, "Tu mejor intento juega a tu lado", TextAlign::Left, Color::rgb(0xA0A8C8)},
    {530, 150, 26, "MÚSICA", TextAlign::Left},
    {530, 240, 26, "EFECTOS", TextAlign::Left},
    {600, 350, 26, "SILENCIO", TextAlign::Left},
    {600, 384, 17, "Sin música ni efectos", TextAlign::Left, Color::rgb(0xA0A8C8)},
};
constexpr ScreenText kThanksTexts[] = {
    {715, 160, 22, "Apoya a los creadores", TextAlign::Center, Color::rgb(0xFFE090)},
    {715, 300, 16, "Mantén pulsado para verlo", TextAlign::Center, Color::rgb(0xA0A8C8)},
};
constexpr ScreenText kOnlineTexts[] = {
    {444, 110, 22, "Juega los niveles que suben los demás jugadores", TextAlign::Center, Color::rgb(0xC0F0FF)},
    {444, 140, 18, "Necesitas conexión a internet", TextAlign::Center, Color::rgb(0xA0A8C8)},
};
constexpr ScreenText kSearchHelpTexts[] = {
    {444, 110, 22, "Busca un nivel por su nombre", TextAlign::Center, Color::rgb(0xC0F0FF)},
    {444, 140, 18, "Pulsa BUSCAR y escribe parte del nombre o el ID", TextAlign::Center, Color::rgb(0xA0A8C8)},
};
constexpr ScreenText kSecretTexts[] = {
    {444, 150, 28, "Has encontrado la sala secreta", TextAlign::Center, Color::rgb(0xFFE090)},
    {444, 190, 20, "Velmar te saluda desde aquí", TextAlign::Center, Color::rgb(0xC0C8E8)},
};
constexpr ScreenText kPendingTexts[] = {
    {444, 230, 26, "EN CONSTRUCCIÓN", TextAlign::Center, Color::rgb(0xFFD060)},
    {444, 270, 18, "Esta pantalla aún no está lista", TextAlign::Center, Color::rgb(0xA0A8C8)},
};

// The room is the key and is compared exactly, case included. A parent is another row's room,
// empty for the root, or kReturnRoom; going back from MENU_TELVO gives MENU_GAUNTLETS,
// MENU_EXTRAS, then MENU_01, where the chain ends. Empty braces for the texts leave just the title
// to draw.
constexpr ScreenInfo kScreens[] = {
    {"MENU_01", "VOLTEA", "", 2, kVioletA, kMainTexts},
    {"MENU_LVS", "NIVELES", "MENU_01", 2, kVioletA, kPagedTexts},
    {"MENU_ICONOS", "ICONOS", "MENU_01", 0, kCyanA, kIconTexts},
    {"MENU_SETTINGS", "AJUSTES", "MENU_01", 8, kCyanA, kSettingsTexts},
    {"MENU_THANKS", "CRÉDITOS", "MENU_01", 9, kGoldA, kThanksTexts},
    {"MENU_EXTRAS", "EXTRAS", "MENU_01", 3, kMagentaA, kExtrasTexts},
    {"MENU_CHALLENGUES", "RETOS", "MENU_EXTRAS", 5, kMagentaA, kChallengeTexts},
    {"MENU_JEX", "PACK DE JEX", "MENU_CHALLENGUES", 5, kGoldA, kPagedTexts},
    {"MENU_KOV", "PACK DE KOVIR", "MENU_CHALLENGUES", 4, kGreenA, kPagedTexts},
    {"MENU_GAUNTLETS", "GAUNTLETS", "MENU_EXTRAS", 0, kCyanA, kGauntletTexts},
    {"MENU_TELVO", "GAUNTLET DE TELVO", "MENU_GAUNTLETS", 0, kCyanA, kGauntletLevelTexts},
    {"MENU_WENDOL", "GAUNTLET DE WENDOL", "MENU_GAUNTLETS", 3, kMagentaA, kGauntletLevelTexts},
    {"MENU_DORLAN", "GAUNTLET DE DORLAN", "MENU_GAUNTLETS", 5, kGoldA, kGauntletLevelTexts},
    {"MENU_PRIMERO", "GANADORES", "MENU_EXTRAS", 6, kGoldA, kPagedTexts},
    {"room_builder", "EDITOR DE NIVELES", kReturnRoom, 7, kGreenA, {}},
    {"roo_editor", "EDITOR DE CUADRÍCULA", "MENU_EXTRAS", 7, kGreenA, {}},
    {"roo_editor_menu", "PIEZAS", "roo_editor", 7, kGreenA, {}},
    {"roo_view_levels", "MIS NIVELES", "MENU_EXTRAS", 8, kCyanA, {}},
    {"roo_online_levels", "NIVELES RECIENTES", "MENU_EXTRAS", 8, kCyanA, {}},
    {"room_search", "BUSCAR NIVELES", "MENU_EXTRAS", 8, kCyanA, {}},
    {"room_jugar_search", "RESULTADOS", "MENU_EXTRAS", 8, kCyanA, {}},
    {"room_user_search", "BUSCAR JUGADORES", "MENU_EXTRAS", 8, kCyanA, kPendingTexts},
    {"room63", "NIVELES ONLINE", "MENU_EXTRAS", 8, kCyanA, kOnlineTexts},
    {"room66", "BÚSQUEDA", "MENU_EXTRAS", 8, kCyanA, kSearchHelpTexts},
    {"roo_acc", "CUENTA", "MENU_01", 1, kRedA, {}},
    {"roo_register", "REGISTRARSE", "roo_acc", 1, kRedA, {}},
    {"roo_login", "INICIAR SESIÓN", "roo_acc", 1, kRedA, {}},
    {"room_olvido", "CAMBIAR CONTRASEÑA", "roo_acc", 1, kRedA, {}},
    {"roo_noticia", "NOTICIAS", "MENU_01", 9, kGoldA, {}},
    {"room_comunidad", "COMUNIDAD", "MENU_01", 6, kVioletA, {}},
    {"rom_velmar", "VELMAR", "MENU_THANKS", 9, kGoldA, kSecretTexts},
};

}  // namespace

const ScreenInfo* screenInfo(std::string_view room) {
  // The first match wins, so a second row for the same room would never be found.
  for (const ScreenInfo& s : kScreens)
    if (s.room == room) return &s;
  // A room without a row is a normal case, so callers test for null before using the result.
  return nullptr;
}

std::span<const ScreenInfo> allScreens() { return kScreens; }

// The table is not consulted, so a room with no row can be opened too, but openParentScreen then
// does nothing there.
bool openScreen(World& world, std::string_view room) {
  int index = world.rooms().find(std::string(room));
  if (index < 0) return false;
  world.gotoRoom(index);
  return true;
}

void openParentScreen(World& world) {
  const ScreenInfo* info = screenInfo(world.roomName());
  if (!info || info->parent.empty()) return;
  // The marker has to be caught before openScreen, which would look it up as a room name.
  if (info->parent == kReturnRoom) {
    // Leaving the editor: back to the screen it was opened from, out of the editor state.
    Globals& g = globalsOf(world);
    g.nivelentra = 0;
    // An invalid roomexit falls back to the main menu; if that is not found either, the room does
    // not change, though nivelentra is already cleared.
    int back = world.rooms().valid(g.roomexit) ? g.roomexit : world.rooms().find("MENU_01");
    if (back >= 0) world.gotoRoom(back);
    return;
  }
  openScreen(world, info->parent);
}

}  // namespace voltea
