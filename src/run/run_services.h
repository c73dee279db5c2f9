#pragma once
// The platform services a level run reaches: sound and interstitial adverts. Each helper does
// nothing when the service is missing, as a run never waits for either.
#include <string_view>

namespace voltea {

class World;

void loadInterstitial(World& world);
// Loads an interstitial, then shows it.
void showInterstitial(World& world);

void stopSound(World& world, std::string_view name);
void playSoundOnce(World& world, std::string_view name);
bool soundPlaying(World& world, std::string_view name);
void pauseAllSounds(World& world);
void resumeAllSounds(World& world);

// Flips the gravity direction of the balls.
void flipGravity(World& world);

// The built-in levels' room to fall back on when a return room was never recorded.
constexpr const char* kMainMenuRoom = "MENU_01";
// Goes to `room`, or to the main menu when `room` is no room.
void leaveTo(World& world, int room);

}  // namespace voltea
