#pragma once
// The level controllers that prepare a level room and run its view: resets, set-up, zoom,
// rotation and the theme layer; and the page marker of the level-select screens.
#include "platform/engine/instance.h"

namespace voltea {

// Resets the play globals at level start; a particle at every click.
class O_CONTROL_DE_BOTONES : public Instance {
  VOLTEA_KIND(O_CONTROL_DE_BOTONES, 355)
 public:
  O_CONTROL_DE_BOTONES() { visible = false; }
  void onCreate() override { reset(); }
  void onRoomStart() override { reset(); }
  void onGlobalMousePressed(MouseButton button) override;

 private:
  void reset();
};

// Sets the starting theme, builds the HUD, takes snapshot 1 in practice mode; a sparkle at
// each cycle of its own animation.
class O_CONTROL_PARTICULAS : public Instance {
  VOLTEA_KIND(O_CONTROL_PARTICULAS, 356)
 public:
  O_CONTROL_PARTICULAS() { visible = false; }
  void onCreate() override;
  void onRoomStart() override;
  void onAnimationEnd() override;
};

// Sizes the level view from the zoom mode, easing 0.01 per frame towards its target.
class CONTROL_ZOOM : public Instance {
  VOLTEA_KIND(CONTROL_ZOOM, 352)
 public:
  CONTROL_ZOOM() { visible = false; }
  void onStep() override;
  void fields(FieldVisitor& v) override;

  double factor = 1;
};

// Turn the view forwards and backwards: one of each cancels out.
class O_CONTROL_01 : public Instance {
  VOLTEA_KIND(O_CONTROL_01, 353)
 public:
  O_CONTROL_01() { visible = false; }
  void onStep() override;
};

class O_CONTROL_02 : public Instance {
  VOLTEA_KIND(O_CONTROL_02, 354)
 public:
  O_CONTROL_02() { visible = false; }
  void onStep() override;
};

// The theme layer: covers the view, tinted by the theme.
class O_TEMA : public Instance {
  VOLTEA_KIND(O_TEMA, 357)
 public:
  void onCreate() override;
  void onRoomStart() override;
  void onBeginStep() override;
  void onStep() override { followView(); }

 private:
  void followView();
};

// The page marker of the paged level-select screens.
class object107 : public Instance {
  VOLTEA_KIND(object107, 362)
 public:
  void onCreate() override;
  void onBeginStep() override;
  void onStep() override;
  void onEndStep() override;
  // Without a sprite of its own it draws a bar in the theme colour under the page.
  void onDraw(Renderer& r) override;
};

}  // namespace voltea
