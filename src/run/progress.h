#pragma once
// The player's profile in play: read once at start-up over the start-up values, kept up to
// date as attempts end, and written off the frame loop at the moments nobody is playing (a
// death, a completion, a settings change, leaving a screen). The attempt text at a level's
// start and the new-best mark of the death and completion screens live here too.
#include <optional>
#include <string>

#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"
#include "storage/profile.h"

namespace voltea {

class World;

// Said once when the profile could not be used (it is kept aside, never deleted).
inline constexpr const char* kProfileDamagedMessage =
    "No se pudo leer tu progreso guardado: se ha guardado aparte y el juego empieza de cero";
inline constexpr const char* kProfileNewerMessage =
    "Tu progreso guardado es de una versión más nueva del juego: se ha guardado aparte y el juego empieza de cero";

// Sets every global to its start-up value, then lays the profile of the data folder over
// them (completion flags, icon, settings). A profile that cannot be used is renamed aside and
// the player is told once.
void startWithProfile(World& world);
// At launch: removes the temporary files of writes a kill cut short and mends the library.
void tidyDataFolder(World& world);

// Takes the globals it keeps into the profile and writes it, off the frame loop, if it changed.
void saveProfile(World& world);

// The record of the level being played (none outside levels). A level starts an attempt at
// each start of its room and at each return to a checkpoint.
LevelProgress* currentLevelRecord(World& world);
void beginAttempt(World& world, bool showNumber);

// How far the run has come, 0 to 1: the progress bar of a built-in level, the way to the end
// marker of a user level. `ballX` is where the ball is (or died).
double runProgress(World& world, double ballX);
// Records the end of an attempt (a death or a completion) and writes the profile. Returns
// whether it beat the best of its mode.
bool recordAttemptEnd(World& world, double progress, bool completed);

// What the level select and My Levels show.
LevelProgress builtInLevelProgress(World& world, int level);
std::optional<LevelProgress> userLevelProgress(World& world, const std::string& levelFile);
// "Normal 45%  Práctica 80%  Intentos 12", or "" for a level never tried.
std::string progressSummary(const LevelProgress& record);

// "Intento N", drawn at a level's start and fading out.
class O_INTENTO : public Instance {
  VOLTEA_KIND(O_INTENTO, 388)
 public:
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onStep() override;
  void onDraw(Renderer& r) override;

  double numero = 0;  // the attempt shown
  double timer = 0;   // frames shown so far, at 30 frames per second
};

// "¡Nuevo récord!" with the new best, over the death or completion screen.
class O_RECORD_NUEVO : public Instance {
  VOLTEA_KIND(O_RECORD_NUEVO, 389)
 public:
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onStep() override;
  void onDraw(Renderer& r) override;

  double porcentaje = 0;  // the new best, in percent
  double timer = 0;
};

// Said once a launch when the profile could not be written (a full or read-only disk).
inline constexpr const char* kProfileNotSavedMessage = "No se pudo guardar tu progreso: revisa el espacio libre del disco";

// Waits, invisible, for word of the profile write it came with: a failed one is told to the
// player (once a launch) and written again at the next save. Gone after a few seconds.
// Word of a checkpoint's file it hears while nobody else listens (the checkpoints' button is
// gone while the game is paused) it hands on once the button is back.
class O_AVISO_PERFIL : public Instance {
  VOLTEA_KIND(O_AVISO_PERFIL, 1085)
 public:
  O_AVISO_PERFIL() { visible = false; }
  void fields(FieldVisitor& v) override;
  void onStep() override;
  void onWriteFailed(const std::string& file) override;

 private:
  double frames_ = 0;
  std::string unheard_;  // files whose failure nobody else heard, one a line
};

void registerProgressKinds(KindRegistry& kinds);

}  // namespace voltea
