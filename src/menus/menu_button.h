#pragma once
// The behaviour every menu button shares: it grows while the left button is held over it
// (or from the press, or not at all), returns to its size when the button is released, and
// acts on the release over it (or on the press).
#include "platform/engine/instance.h"

namespace voltea {

struct ButtonFeel {
  enum class Growth { WhileHeld, FromPress, None };
  enum class Shrink { OnReleaseAnywhere, WhenPointerLeaves };
  enum class Trigger { Release, Press };
  Growth growth = Growth::WhileHeld;
  double factor = 1.1;
  Shrink shrink = Shrink::OnReleaseAnywhere;
  Trigger trigger = Trigger::Release;
};

// The feels the screens use.
constexpr ButtonFeel kHeldFeel{};
constexpr ButtonFeel kPressFeel{ButtonFeel::Growth::FromPress};
constexpr ButtonFeel kStillOnPress{ButtonFeel::Growth::None, 1, ButtonFeel::Shrink::OnReleaseAnywhere,
                                   ButtonFeel::Trigger::Press};
constexpr ButtonFeel kStillOnRelease{ButtonFeel::Growth::None};
constexpr ButtonFeel kBigUntilLeft{ButtonFeel::Growth::FromPress, 1.2, ButtonFeel::Shrink::WhenPointerLeaves};

class MenuButton : public Instance {
  VOLTEA_KIND(O_BOTON_MENU, 901)
 public:
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onStep() override;
  void onMousePressed(MouseButton b) override;
  void onMouseReleased(MouseButton b) override;
  void onGlobalMouseReleased(MouseButton b) override;

  bool grown() const { return grown_; }
  // A disabled button neither grows nor acts (hidden arrows); the focus passes it by.
  virtual bool enabled() const { return true; }

 protected:
  virtual ButtonFeel feel() const { return kHeldFeel; }
  // The size the button is drawn at when not grown.
  virtual double restScale() const { return 1; }
  virtual void act() = 0;

  bool pointerOver() const;
  void setGrown(bool grown);

 private:
  bool grown_ = false;
};

}  // namespace voltea
