#pragma once
// The settings panel (opened with the gear): theme, music chooser, exit and the music
// preview, whose line runs through the level at the play speeds while the song plays.
#include "editor/editor_button.h"
#include "platform/engine/kind_registry.h"

namespace voltea {

class World;

inline constexpr const char* kThemeUnavailableMessage = "No disponible";

// The panel's buttons, one under the other at the right of the playfield view; they answer
// only while the panel is open.
class PanelButton : public EditorButton {
 protected:
  virtual int row() const = 0;
  double viewX() const override { return 628; }
  double viewY() const override { return 130 + 60.0 * row(); }
  bool shown() const override;
};

class obj_tema_e : public PanelButton {
  VOLTEA_KIND(obj_tema_e, 657)
 protected:
  int row() const override { return 1; }
  void act() override;
};

// Opens and closes the music chooser; it keeps the song chosen in `esong` and `lamusica`.
class obj_musica_e : public PanelButton {
  VOLTEA_KIND(obj_musica_e, 658)
 public:
  bool chooserOpen = false;
  double shownSong = -1;  // the index `lamusica` was last set from
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onStep() override;
  void onKeyPressed(Key key) override;
  void onDraw(Renderer& r) override;
  // Moves through the song list by `step`, while the chooser and the panel are open.
  void turn(int step);
  bool chooserShown() const;

 protected:
  int row() const override { return 2; }
  void act() override;
};

class obj_salir_e : public PanelButton {
  VOLTEA_KIND(obj_salir_e, 659)
 protected:
  int row() const override { return 3; }
  void act() override;
};

// Starts and ends the music preview.
class obj_mmm : public PanelButton {
  VOLTEA_KIND(obj_mmm, 660)
 public:
  double state = 0;  // 1 while a preview runs
  void fields(FieldVisitor& v) override;
  void onKeyPressed(Key key) override;
  void onKeyReleased(Key key) override;
  void start();

 protected:
  int row() const override { return 4; }
  bool shown() const override;
  void act() override;
};

// The preview line: runs right at the speed of its step, taking the step of every speed
// portal it touches; the camera follows it.
class obj_musicline : public Instance {
  VOLTEA_KIND(obj_musicline, 661)
 public:
  double speedStep = 1;
  double savedWidth = 0, savedHeight = 0, savedCameraX = 0;
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onStep() override;
};

// The chooser's arrows: previous and next song.
class MusicArrow : public EditorButton {
 protected:
  virtual int step() const = 0;
  double viewX() const override { return 450; }
  bool shown() const override;
  void act() override;
};

class obj_umusica : public MusicArrow {
  VOLTEA_KIND(obj_umusica, 662)
 protected:
  int step() const override { return -1; }
  double viewY() const override { return 160; }
};

class obj_dmusica : public MusicArrow {
  VOLTEA_KIND(obj_dmusica, 663)
 protected:
  int step() const override { return 1; }
  double viewY() const override { return 260; }
};

namespace editor {
// Ends a running preview: sound off, the level and camera as before it, the panel open.
void stopPreview(World& w);
void closeMusicChooser(World& w);
// The song in `lamusica` stays as it is until the player picks another.
void keepChosenSong(World& w);
}  // namespace editor

}  // namespace voltea
