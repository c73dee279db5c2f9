/*
 * Maps theme numbers to tint colours and picture numbers to background sprites. Both tables are
 * indexed directly, so each look-up checks the range first and has a fallback for numbers outside
 * it.
 */
#include "play/theme.h"

#include <array>

#include "platform/engine/checked_cast.h"
#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

namespace {
constexpr std::array<uint32_t, 16> kThemes = {
    0xFFFFFF, 0x800040, 0xFF8000, 0xFF0000, 0x804040, 0x00FFFF, 0x0000FF, 0x00FF00,
    0x00FF80, 0xFFFF00, 0x808000, 0xFF00FF, 0x800080, 0x8080FF, 0x595959, 0x000000};
constexpr std::array<const char*, 10> kPictures = {
    "BG_FONDO_0", "BG_FONDO_1", "BG_FONDO_2", "BG_FONDO_3", "BG_FONDO_4",
    "BG_FONDO_5", "BG_FONDO_6", "BG_FONDO_7", "BG_FONDO_8", "BG_FONDO_9"};
}  // namespace

Color themeColor(double tema) {
  std::optional<int> t = wholeIn(tema, 0, static_cast<int>(kThemes.size()) - 1);
  if (!t) return Color::rgb(0xFFFFFF);
  return Color::rgb(kThemes[static_cast<size_t>(*t)]);
}

void tintFromTheme(Instance& inst) {
  // Reads the global theme at the time of the call, so a later theme change shows only after
  // another call.
  inst.blend = themeColor(globalsOf(inst.world()).tema);
  inst.alpha = 1;
}

const char* backgroundPictureName(int picture) {
  return picture >= 0 && picture < 10 ? kPictures[static_cast<size_t>(picture)] : "";
}

void setBackgroundPicture(Instance& any, int picture) {
  World& w = any.world();
  auto& layers = w.backgrounds();
  // The list may be empty, and layers[0] below needs an entry to write to.
  if (layers.empty()) layers.emplace_back();
  layers[0].sprite = w.sprites().find(backgroundPictureName(picture));
  layers[0].visible = true;
}

}  // namespace voltea
