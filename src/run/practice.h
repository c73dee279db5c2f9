#pragma once
// Practice mode: checkpoint snapshots "save1" to "save51", the buttons that place and remove
// them, the diamonds they leave, the sweepers that take diamonds back, the practice toggle of
// the pause menu and the restart it starts.
#include <optional>
#include <string>

#include "play/pieces.h"
#include "run/hud_button.h"

namespace voltea {

class World;

constexpr int kMaxCheckpoints = 51;

// The message pairs of the checkpoint limit.
constexpr const char* kLimitByClick[2] = {"Este es el limite prro :v", "susribete y activa la campanita"};
constexpr const char* kLimitByKey[2] = {"Te acabaste los diamantes :v", "Usalos sabiamente XD"};
// A checkpoint whose snapshot could not be written (a full disk).
constexpr const char* kCheckpointNotSaved = "No se pudo guardar el diamante";

// "save" followed by `n` in decimal, and back.
std::string checkpointFile(int n);
std::optional<int> checkpointNumberOf(const std::string& file);

// Takes checkpoint snapshot `n` of the running state.
bool writeCheckpoint(World& world, int n);

// After a practice death: back to checkpoint `save`, or the newest earlier one that reads
// back; with none, the level restarts from its beginning in practice mode, with `save` 1
// and a fresh snapshot 1.
void returnToCheckpoint(World& world);

// Checkpoint `n` never reached the disk: its diamonds go, `save` steps back if it was the
// latest, and the player is told.
void checkpointLost(World& world, int n);

// The place and remove actions, by click on their button or by their key (Z, X).
void placeCheckpoint(World& world, bool byClick);
void removeCheckpoint(World& world, bool byClick);

// Place button, at (375, 440); also the Z key.
class O_SAVE_MAS : public HudButton {
  VOLTEA_KIND(O_SAVE_MAS, 374)
 public:
  void onCreate() override;
  void onMousePressed(MouseButton button) override;
  void onKeyPressed(Key key) override;
  void onWriteFailed(const std::string& file) override;

 protected:
  bool normalSizeOnCycleEnd() const override { return true; }
};

// Remove button, at (500, 440); also the X key.
class O_SAVE_MENOS : public HudButton {
  VOLTEA_KIND(O_SAVE_MENOS, 375)
 public:
  void onCreate() override;
  void onMousePressed(MouseButton button) override;
  void onKeyPressed(Key key) override;

 protected:
  bool normalSizeOnRelease() const override { return false; }
  bool normalSizeOnCycleEnd() const override { return true; }
};

// A checkpoint's marker where a ball was; it travels with the level.
class O_DIAMANTE : public PIEZA {
  VOLTEA_KIND(O_DIAMANTE, 383)
 public:
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  double checkpoint = 0;  // the number of the checkpoint it marks
};

// Sent left at 60 pixels per step to take back the first diamond on its way.
class RIP_DIAMANTE : public Instance {
  VOLTEA_KIND(RIP_DIAMANTE, 384)
 public:
  void onCreate() override;
  void onStep() override;
  void onEndStep() override;
};

// The practice toggle of the pause menu, at (250, 300): frame 0 normal mode, 1 practice.
class O_PRACTICE_XD : public HudButton {
  VOLTEA_KIND(O_PRACTICE_XD, 380)
 public:
  void onCreate() override;
  void onMouseReleased(MouseButton button) override;
};

// Shown over the checkpoint buttons the first times practice mode runs, until it has been
// seen through once: what each button does and, on a keyboard, its key. The profile keeps
// that it was seen.
class O_PRACTICE_KEYS : public Instance {
  VOLTEA_KIND(O_PRACTICE_KEYS, 390)
 public:
  static constexpr double kSeconds = 5, kFadeSeconds = 0.5;
  O_PRACTICE_KEYS() { depth = -1005; }
  void fields(FieldVisitor& v) override;
  void onStep() override;
  void onDraw(Renderer& r) override;

 private:
  double shownFor_ = 0;  // seconds
};

// Places the key hint unless the player has seen it or it is already there.
void offerPracticeKeys(World& world);

// The restart after the practice toggle: stops the world and ends in a level restart.
class P_RESET_ALV : public Instance {
  VOLTEA_KIND(P_RESET_ALV, 385)
 public:
  void onCreate() override;
  void onAnimationEnd() override;
};

}  // namespace voltea
