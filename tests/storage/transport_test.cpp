/*
 * Checks the text form in which a level travels: the lines of a level file joined by ';' on one
 * line, and the way back to newline-ended text. The first tests work on bare strings. The later
 * ones save, send, receive and load a level through MemoryFiles, so they also pin what is stored
 * and under which key.
 */
#include "storage/transport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "level_fixtures.h"
#include "memory_files.h"
#include "storage/level_file.h"
#include "storage/scrambler.h"

namespace voltea {
namespace {

TEST(Transport, NLinesGiveNMinusOneSeparatorsAndSplitBack) {
  std::string plain = testing::encodedLines({"1", "800", "1", "0", "life", "10", "20", "1", "1",
                                             "0", "obj_D2_e"});
  std::string form = transportForm(plain);
  // Eleven lines need ten separators; the last line has none after it.
  EXPECT_EQ(std::count(form.begin(), form.end(), ';'), 10);
  EXPECT_EQ(form.find('\n'), std::string::npos);
  // Base64 of "1" is MQ== and of "800" is ODAw, so the first nine characters are two pieces and
  // the separator between them.
  EXPECT_EQ(form.substr(0, 9), "MQ==;ODAw");
  EXPECT_EQ(levelTextFromTransport(form), plain);
  EXPECT_EQ(levelTextFromTransport(form + ";"), plain);  // a final ";" makes no line
  EXPECT_EQ(levelTextFromTransport(form + "\nsecond line ignored"), plain);
  EXPECT_EQ(levelTextFromTransport(form + "\r\n"), plain);
}

TEST(Transport, CrLfFilesTravelWithoutTheirBreaks) {
  EXPECT_EQ(transportForm("MQ==\r\nODAw\r\n"), "MQ==;ODAw");
}

TEST(Transport, EmptyPiecesInsideStayEmptyLines) {
  EXPECT_EQ(levelTextFromTransport("a;;b"), "a\n\nb\n");
  // The empty piece before the ';' is a line, the one after it is not; empty text has no line at
  // all.
  EXPECT_EQ(levelTextFromTransport(";"), "\n");
  EXPECT_EQ(levelTextFromTransport(""), "");
}

TEST(Transport, ReceivedLevelIsScrambledAndPlaysAsSent) {
  testing::MemoryFiles sender, receiver;
  LevelDraft draft;
  draft.width = 1500;
  draft.song = "GoodBye";
  draft.records = {{100, 200, 1, 1, 0, "obj_PGRANDE_e"}};
  ASSERT_TRUE(saveLevelFile(sender, "mine.cry", draft));
  std::optional<std::string> form = loadTransportForm(sender, "mine.cry");
  ASSERT_TRUE(form);
  EXPECT_FALSE(loadTransportForm(sender, "missing.cry"));

  ASSERT_TRUE(receiveTransport(receiver, "downloads/42.cry", *form + ";"));
  EXPECT_EQ(receiver.read("downloads/42.cry"), sender.read("mine.cry"));  // same bytes at rest
  std::optional<PlayLevel> level = loadLevelForPlay(receiver, "downloads/42.cry");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->width, 1500);
  ASSERT_EQ(level->pieces.size(), 1u);
  EXPECT_EQ(level->pieces[0].kind.name, "O_GRANDE");
}

TEST(Transport, DownloadsAreKeptApartUnderAllDigitIds) {
  testing::MemoryFiles files;
  std::string form = transportForm(testing::encodedLines({"1", "900", "0", "0", "life"}));
  files.write("123.cry", "the player's own level called 123");

  std::optional<std::string> key = receiveDownloadedLevel(files, "123", form);
  ASSERT_EQ(key, "downloads/123");
  EXPECT_EQ(files.read("123.cry"), "the player's own level called 123");
  EXPECT_EQ(loadLevelForPlay(files, "downloads/123.cry")->width, 900);

  // Counted after the accepted download, so a refused id must leave the store without one more
  // write.
  int writes = files.writes;
  for (const char* bad : {"../level_list", "12a", "", "accountId"})
    EXPECT_FALSE(receiveDownloadedLevel(files, bad, form)) << bad;
  EXPECT_EQ(files.writes, writes);
}

}  // namespace
}  // namespace voltea
