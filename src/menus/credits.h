#pragma once
// The credits screen: its song, the rising roll and the advert button.
#include "platform/engine/instance.h"

namespace voltea {

// Replaces whatever plays by the credits song, looped.
class music_credi : public Instance {
  VOLTEA_KIND(music_credi, 1060)
 public:
  music_credi() { visible = false; }
  void onCreate() override;
};

// Rises over the screen; once gone above it, a new one starts from below. Its lines show only
// in the band between the title and the floor, fading in and out at its edges, and keep left
// of the advert column.
class object128 : public Instance {
  VOLTEA_KIND(object128, 1061)
 public:
  void onCreate() override;
  void onStep() override;
  void onDraw(Renderer& r) override;
};

// The band where the roll shows, and the roll's width from its left edge.
constexpr double kRollTop = 84, kRollBottom = 436, kRollFade = 36, kRollWidth = 480;

// Requests and shows an interstitial every frame it is held.
class object164 : public Instance {
  VOLTEA_KIND(object164, 1062)
 public:
  void onCreate() override;
  void onStep() override;
};

// Where a new rising roll starts.
constexpr double kRollStartX = 60, kRollStartY = 520;

}  // namespace voltea
