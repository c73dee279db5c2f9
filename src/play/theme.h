#pragma once
// The theme colour table and the theme tint.
#include "platform/services/renderer.h"

namespace voltea {

class Instance;

// Colour of theme `tema` (0..15); white for any other value.
Color themeColor(double tema);
// Tints `inst` from the theme in force.
void tintFromTheme(Instance& inst);

// Background picture `n` (0..9) on the room's first background layer.
void setBackgroundPicture(Instance& any, int picture);
const char* backgroundPictureName(int picture);

}  // namespace voltea
