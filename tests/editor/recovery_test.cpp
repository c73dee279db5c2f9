// Autosave and recovery: a game killed while editing leaves its last autosave, and the next
// visit of the editor offers it back; leaving with unsaved changes asks first.
#include "editor_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/autosave.h"
#include "editor/edit_session.h"
#include "editor/level_save.h"
#include "editor/play_from_editor.h"
#include "shell/game_content.h"
#include "storage/level_file.h"
#include "storage/scrambler.h"

namespace voltea {
namespace {

using testing::EditorGame;
namespace fs = std::filesystem;

// Waits for `path` to appear, at most `limit`.
bool appears(const fs::path& path, std::chrono::seconds limit) {
  // The deadline uses the steady clock, so a change of the system time during the wait can neither
  // shorten nor stretch it.
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One more look after the deadline, so a file that arrived during the last sleep still counts.
  return fs::exists(path);
}

// A real process is needed here: SIGKILL cannot be caught, so the game gets no chance to save on
// its way out and only what already reached the disk is left for the second half of the test.
TEST(Recovery, AKilledGameLeavesItsLastAutosaveAndTheNextVisitRestoresIt) {
  testing::TempDir dir{"recovery"};
  fs::path data = fs::path(dir.path()) / "data";
  fs::create_directories(data);
  fs::path script = fs::path(dir.path()) / "edit.txt";
  {
    // A block from the palette (its entry stands at 94, 300 on the screen) into the level.
    std::ofstream out(script);
    // Press, move and release stand on three separate frames, so the game sees a button held while
    // the cursor travels, which is what carries the block into the level.
    out << "@5 press left 94 300\n@6 move 500 200\n@7 release left 500 200\n";
  }
  std::string bin = std::string(VOLTEA_BINARY_DIR) + "/voltea";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child does nothing but exec. If that fails, _exit leaves with 127 without running the exit
  // handlers or flushing the buffers copied from the test process. The argument list must end in a
  // null of pointer type, hence the cast.
  if (pid == 0) {
    ::execl(bin.c_str(), bin.c_str(), "--headless", "--data-dir", data.c_str(), "--room", "room_builder", "--script",
            script.c_str(), "--frames", "100000000", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The result is only stored here. Asserting it before the kill and the waitpid would return from
  // the test with the child still running through its hundred million frames.
  bool saved = appears(data / editor::kRecoveryFile, std::chrono::seconds(60));
  ::kill(pid, SIGKILL);
  // waitpid reaps the child, so it has surely ended before another game opens the same data
  // directory.
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(saved) << "no autosave within a minute";
  // A game that ended by itself, or an exec that failed with 127, has an exit status rather than a
  // signal and fails here.
  EXPECT_TRUE(WIFSIGNALED(status)) << "killed while editing, not ended";

  HeadlessGame game{HeadlessOptions::in(data.string())};
  // Read before the room is entered, so the comparison below is with what the killed process wrote
  // and not with anything from the new visit.
  auto autosaved = readScrambled(game.files(), editor::kRecoveryFile);
  ASSERT_TRUE(autosaved);
  // The answer must be queued before the room starts, because the question comes up on entry.
  game.answer(DialogAnswer{DialogAnswer::Kind::Yes, ""});
  ASSERT_TRUE(game.startIn("room_builder"));
  game.step();
  auto asked = game.events("question");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["text"], editor::kRecoverQuestion);
  ASSERT_EQ(game.count("obj_piso_01_e"), 1);
  EXPECT_EQ(levelText(editorDraft(game.world())), *autosaved) << "the level is the last autosave";
  EXPECT_TRUE(editor::session(game.world()).unsaved()) << "a recovered level is in no level file yet";
}

// The editor's time is counted in steps, 30 to the second: 29 * 30 = 870 steps stay below the
// limit, and 60 more make 930, or 31 seconds.
TEST(Recovery, AutosavesAfterThirtySecondsOfUnsavedChangesAndNoDropsIt) {
  EditorGame t;
  ASSERT_NE(t.place("L_PISO_01", 300, 300), nullptr);
  t.game.step(29 * 30);
  // The same call comes before both looks at the files, so the two differ only by the steps run
  // between them.
  editor::finishAutosave(t.w());
  EXPECT_FALSE(t.game.files().exists(editor::kRecoveryFile)) << "not before 30 seconds";
  t.game.step(2 * 30);
  editor::finishAutosave(t.w());
  ASSERT_TRUE(t.game.files().exists(editor::kRecoveryFile));
  auto plain = readScrambled(t.game.files(), editor::kRecoveryFile);
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, levelText(editorDraft(t.w())));
  // read gives the bytes as stored, while readScrambled above gave the text back, so this looks
  // for a piece name in the raw file.
  EXPECT_EQ(t.game.files().read(editor::kRecoveryFile)->find("obj_piso"), std::string::npos) << "scrambled";

  // Declined at the next visit: the recovery file goes and the editor opens empty.
  t.game.answer(DialogAnswer{DialogAnswer::Kind::No, ""});
  // Going to the room that is already open enters it afresh: the placed piece goes and the
  // recovery question is asked again.
  t.w().gotoRoom(t.game.content().rooms.find("room_builder"));
  t.game.step(2);
  EXPECT_EQ(t.game.count("EditorItem"), 0);
  EXPECT_FALSE(t.game.files().exists(editor::kRecoveryFile));
}

// Each Yes answers a different question: the first lets the editor be left, the second, after the
// return, accepts the recovery.
TEST(Recovery, LeavingUnsavedWritesItAndSavingRemovesIt) {
  EditorGame t;
  ASSERT_NE(t.place("L_PISO_01", 300, 300), nullptr);
  t.game.answer(DialogAnswer{DialogAnswer::Kind::Yes, ""});
  t.clickOn("ob_bt_gear");
  t.clickOn("obj_salir_e");
  t.game.step();
  ASSERT_NE(t.w().roomName(), "room_builder");
  // at(0) throws when no question was asked, so a silent exit fails the test too.
  EXPECT_EQ(t.game.events("question").at(0)["text"], editor::kLeaveQuestion);
  EXPECT_TRUE(t.game.files().exists(editor::kRecoveryFile));

  t.game.answer(DialogAnswer{DialogAnswer::Kind::Yes, ""});
  t.w().gotoRoom(t.game.content().rooms.find("room_builder"));
  t.game.step(2);
  ASSERT_EQ(t.game.count("obj_piso_01_e"), 1) << "brought back";
  t.clickOn("ob_bt_gear");
  t.clickOn("obj_jugar_e");
  t.game.input().typed = "Salvado";
  t.game.step();
  t.clickOn("obj_bt_crear");
  t.game.step();
  EXPECT_TRUE(t.game.files().exists("Salvado.cry"));
  EXPECT_FALSE(t.game.files().exists(editor::kRecoveryFile)) << "the level is safe in its own file";
  // Saving has to do both: remove the recovery file and clear the unsaved mark.
  EXPECT_FALSE(editor::session(t.w()).unsaved());
}

// Closing the game (its window, or a script's quit) keeps what no file holds, in the editor
// and in a run from it; with nothing unsaved no recovery file appears.
TEST(Recovery, ClosingTheGameKeepsAnUnsavedLevel) {
  // `playing` builds on `edit`: the run is started from the level that the placed piece changed.
  // With neither set, the editor is opened and closed untouched.
  struct Case {
    const char* name;
    bool edit;
    bool playing;
  };
  for (Case c : {Case{"edited", true, false}, Case{"edited, in a run", true, true}, Case{"untouched", false, false}}) {
    SCOPED_TRACE(c.name);
    EditorGame t;
    if (c.edit) {
      ASSERT_NE(t.place("L_PISO_01", 300, 300), nullptr);
    }
    // Taken before a run can start, since by the time the game ends the world may be in another
    // room. It is what the recovery file has to hold in both edited cases.
    std::string level = levelText(editorDraft(t.w()));
    if (c.playing) {
      ASSERT_TRUE(editor::playFromEditor(t.w(), true, false));
      t.game.step(20);
      ASSERT_NE(t.w().roomName(), "room_builder");
    }
    endGame(t.w());
    if (!c.edit) {
      EXPECT_FALSE(t.game.files().exists(editor::kRecoveryFile));
      // Nothing was kept in the untouched case, so there is nothing to offer at a next opening.
      continue;
    }
    auto kept = readScrambled(t.game.files(), editor::kRecoveryFile);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, level);

    // A second game on the same directory; the first is still in scope but has already been
    // through endGame.
    HeadlessGame next{HeadlessOptions::in(t.dir.path())};
    next.answer(DialogAnswer{DialogAnswer::Kind::Yes, ""});
    ASSERT_TRUE(next.startIn("room_builder"));
    next.step();
    EXPECT_EQ(next.count("obj_piso_01_e"), 1) << "offered back at the next opening";
  }
}

TEST(Recovery, AScriptQuitInTheEditorKeepsTheLevel) {
  testing::TempDir dir{"recovery-quit"};
  fs::path data = fs::path(dir.path()) / "data";
  fs::create_directories(data);
  fs::path script = fs::path(dir.path()) / "edit.txt";
  {
    std::ofstream out(script);
    // The quit comes five frames after the release, far short of the 30 seconds an autosave waits,
    // so the recovery file can only come from the quit.
    out << "@5 press left 94 300\n@6 move 500 200\n@7 release left 500 200\n@12 quit\n";
  }
  std::string command = std::string(VOLTEA_BINARY_DIR) + "/voltea --headless --data-dir " + data.string() +
                        " --room room_builder --script " + script.string() + " --frames 100";
  // The result is 0 only when the shell could start the game and the game itself ended with 0.
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(fs::exists(data / editor::kRecoveryFile)) << "a drag that never reached a save";
}

}  // namespace
}  // namespace voltea
