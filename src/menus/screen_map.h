#pragma once
// The screens the menus reach: each one's title, the screen its way back leads to and its
// background picture.
#include <span>
#include <string_view>

#include "platform/services/renderer.h"

namespace voltea {

class World;

// Where a screen's way back leads when it is not a fixed screen.
inline constexpr std::string_view kReturnRoom = "<roomexit>";

struct ScreenText {
  double x, y;
  int size;
  const char* text;
  TextAlign align = TextAlign::Center;
  Color color{255, 255, 255};
};

struct ScreenInfo {
  std::string_view room;
  const char* title;        // drawn at the top; "" for none
  std::string_view parent;  // "" for the root
  int picture;              // background picture 0..9
  Color accent;             // the title's outline
  std::span<const ScreenText> texts;
};

const ScreenInfo* screenInfo(std::string_view room);
std::span<const ScreenInfo> allScreens();

// Opens `room`; false when the game has no such room.
bool openScreen(World& world, std::string_view room);
// Opens the parent of the current screen (the return room for the editor).
void openParentScreen(World& world);

}  // namespace voltea
