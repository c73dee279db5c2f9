#pragma once
// Autosave and recovery: while the level has changes that no file holds, the editor writes
// a recovery file every 30 seconds (scrambled, written whole under a temporary name and
// renamed), and when it is left. Opening the editor with a recovery file there offers to
// bring the level back.
#include <string>

namespace voltea {

class World;
struct LevelDraft;

namespace editor {

// In a subfolder: no level name can name it.
inline constexpr const char* kRecoveryFile = "recovery/editor.cry";
inline constexpr const char* kRecoverQuestion = "Recuperar el nivel sin guardar?";
inline constexpr const char* kLeaveQuestion = "Salir sin guardar los cambios?";
inline constexpr double kAutosaveSeconds = 30;

// Once a frame: counts the time the level has had changes no file holds, and starts a
// write when it reaches 30 seconds. The text is built and scrambled off the frame loop.
void autosaveTick(World& w);
// Writes the recovery file now (leaving the editor), after any write under way.
void writeRecoveryNow(World& w);
// Waits for a write under way to reach the files.
void finishAutosave(World& w);
// The game is closing (its window closed): a level with changes no file holds, in the editor
// or in a run from it, goes to the recovery file, offered back at the next opening.
void keepUnsavedLevelAtGameEnd(World& w);
// The level is safe in a file of its own: the recovery file goes.
void dropRecovery(World& w);
// At the editor's opening: asks whether to bring back the level of a recovery file.
void offerRecovery(World& w);
bool recoveredThisVisit(World& w);
// A fresh visit of the editor: a write left from an earlier game is dropped unwritten.
void forgetAutosave(World& w);

// The scrambled bytes of a recovery file for `draft`.
std::string recoveryBytes(const LevelDraft& draft);

}  // namespace editor
}  // namespace voltea
