#pragma once
// The explosion that ends an attempt, and the next attempt it starts.
#include "platform/engine/instance.h"

namespace voltea {

class World;

class P_MUERTE : public Instance {
  VOLTEA_KIND(P_MUERTE, 340)
 public:
  void onCreate() override;
  void onAnimationEnd() override;

 private:
  void recordDeath();  // the attempt's progress into the profile
};

// Stops the death sound, the menu music and every level song.
void stopDeathStoppedSounds(World& world);

}  // namespace voltea
