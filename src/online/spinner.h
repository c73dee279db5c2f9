#pragma once
// The loading spinner every online screen shows while a request is out.
#include "platform/engine/instance.h"

namespace voltea {

class obj_loading : public Instance {
  VOLTEA_KIND(obj_loading, 702)
 public:
  obj_loading() { depth = -100; }
  void onCreate() override;
  void onStep() override;
};

// One spinner per request out, at the centre of the visible area.
void showSpinner(World& world);
// The answer's handler takes its request's spinner away.
void removeSpinner(World& world);
bool spinnerShown(World& world);

}  // namespace voltea
