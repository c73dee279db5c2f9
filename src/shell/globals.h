#pragma once
// The global state record: every value that outlives a room. Each field is listed once, in
// `fields()`; the start-up values are set by `reset()`.
#include <string>
#include <vector>

#include "platform/engine/field_visitor.h"
#include "storage/profile.h"

namespace voltea {

class World;

struct Globals final : FieldSet {
  Globals() { reset(); }

  // Play, settings and progress.
  double velocidad = 0;   // speed index: -1 frozen, 0..5 and 10
  double velocity = 1;    // speed index kept while paused
  double grav = 0;        // 0: the main ball falls, 1: it rises
  double scala = 0;       // size mode: 0 normal, 1 mini, 2 big
  double tema = 0;        // theme colour index
  double pisos = 1;       // floor style 1..3
  double zoom = 2;        // camera zoom mode 1..3
  double angle = 0;       // view rotation
  double fraps = 30;      // frame-rate mode: 30 or 60
  double low = 0;         // low detail
  double full = 0;        // full screen
  double musicVolume = 1;    // 0..1
  double effectsVolume = 1;  // 0..1
  double mute = 0;           // 1: nothing is heard, the two levels kept
  double audio = 0;       // sound-effects switch
  double player = 1;      // icon slot 1..15
  double save = 0;        // 0 normal play; 1..51 practice, the latest checkpoint
  double admob = 0;       // deaths since the last interstitial
  double nivelmira = 0;   // page of the paged level-select screens
  double nivelentra = 0;  // built-in level being played; -1 in the editor
  double levelxd = 1;     // built-in level whose completion is recorded
  std::vector<double> nlvl = std::vector<double>(32, 0.0);  // completion flags, cells 1..31
  int roomexit = -1;      // return room
  std::string thelevel;   // user level being played, edited or uploaded
  double toEdit = 0;
  double loggin = 0;

  // Level editor.
  double grid = 0;
  double modetool = 0;
  double angulo = 0;
  double escala = 1;
  std::string lamusica;
  double esong = 0;
  double musicaOnline = 0;
  int roomactual = -1;
  double itemactual = 7;  // grid editor: the piece-menu entry that is placed

  // Account and level-list forms.
  std::string usuario, contra, cuenta;
  std::string logUsuario, logContra;
  std::string logOlvido, logOlvido1, loguser1;
  std::string logbuscar;

  // The player's profile: not a global of its own, kept beside them (src/run/progress.h).
  ProfileState profile;

  void fields(FieldVisitor& v) override;
  // Sets every global that has a start-up value to it; the others keep theirs.
  void reset() override;
};

// The record of the running game.
Globals& globalsOf(World& world);

}  // namespace voltea
