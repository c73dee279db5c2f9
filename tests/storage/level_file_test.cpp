/*
 * Follows a level from the editor's draft to plain text, through a scrambled file in memory, and
 * back into pieces for play or for editing. Both readers work on the same records but give them
 * different kinds, and both put up with damage that the strict level check would refuse. The
 * rewrites change only the flag on the first line: a save writes 0, finishing the level makes it 1
 * and an upload makes it 2. Each step relies on the flag the one before it left.
 */
#include "storage/level_file.h"

#include <gtest/gtest.h>

#include "level_fixtures.h"
#include "memory_files.h"
#include "storage/level_line.h"
#include "storage/scrambler.h"

namespace voltea {
namespace {

using testing::encodedLines;

// Each record holds x, y, the two scales, the angle and the identifier. The fractions used, such
// as 512.5 and 2.75, are exact in binary, so the tests can compare them with plain equality after
// a round trip through text.
LevelDraft sampleDraft() {
  LevelDraft draft;
  draft.width = 2400;
  draft.song = "Frozen_Heart";
  draft.records = {
      {320, 448, 1, 1, 0, "obj_piso_01_e"},
      {512.5, 300.25, 0.5, 0.5, 90, "obj_VX2_e"},
      {900, 650, 2.75, 2.75, 359.5, "obj_ENE_05_e"},
  };
  return draft;
}

TEST(LevelWriter, WritesHeaderThenSixLineRecordsIdentifierLast) {
  LevelDraft draft = sampleDraft();
  // One record is enough to show the layout: five header lines and six more. The count on the
  // third line follows from the records, and whole numbers are written without a decimal point.
  draft.records.resize(1);
  EXPECT_EQ(levelText(draft), encodedLines({"0", "2400", "1", "0", "Frozen_Heart", "320", "448",
                                            "1", "1", "0", "obj_piso_01_e"}));
}

TEST(LevelWriter, EmptyLevelHasExactlyFiveLines) {
  LevelDraft draft;
  draft.width = 1200;
  draft.song = "life";
  std::string text = levelText(draft);
  // The line break after the last line must not count as the start of a sixth, empty line.
  EXPECT_EQ(splitLines(text).size(), 5u);
  PlayLevel level = readLevelForPlay(text);
  EXPECT_TRUE(level.pieces.empty());
  EXPECT_EQ(level.width, 1200);  // the end marker goes at the saved width
  ASSERT_TRUE(level.song);
  EXPECT_EQ(level.song->song, "life");
}

TEST(LevelReaders, ReadBackWhatTheEditorSaved) {
  testing::MemoryFiles files;
  ASSERT_TRUE(saveLevelFile(files, "mine.cry", sampleDraft()));
  EXPECT_NE(files.read("mine.cry"), levelText(sampleDraft()));  // scrambled at rest

  std::optional<PlayLevel> play = loadLevelForPlay(files, "mine.cry");
  ASSERT_TRUE(play);
  EXPECT_EQ(play->width, 2400);
  ASSERT_TRUE(play->song);
  EXPECT_EQ(play->song->song, "Frozen_Heart");
  ASSERT_EQ(play->pieces.size(), 3u);
  // For play the stored identifier is replaced by the name and number of the play kind. The
  // editor, further down, gets a kind named like the identifier itself.
  EXPECT_EQ(play->pieces[0].kind.name, "PISO_01e");
  EXPECT_EQ(play->pieces[0].kind.number, 1);
  EXPECT_EQ(play->pieces[1].kind.name, "O_VELOCIDAD_X2");
  EXPECT_EQ(play->pieces[1].x, 512.5);
  EXPECT_EQ(play->pieces[1].y, 300.25);
  EXPECT_EQ(play->pieces[1].xscale, 0.5);
  EXPECT_EQ(play->pieces[1].yscale, 0.5);
  EXPECT_EQ(play->pieces[1].angle, 90);
  EXPECT_EQ(play->pieces[2].kind.name, "O_ENE_05");
  EXPECT_EQ(play->pieces[2].y, 650);
  EXPECT_EQ(play->pieces[2].angle, 359.5);

  std::optional<EditLevel> edit = loadLevelForEdit(files, "mine.cry");
  ASSERT_TRUE(edit);
  ASSERT_EQ(edit->pieces.size(), 3u);
  EXPECT_EQ(edit->pieces[0].kind.name, "obj_piso_01_e");
  EXPECT_EQ(edit->pieces[2].kind.name, "obj_ENE_05_e");
  EXPECT_EQ(edit->pieces[2].x, 900);
  EXPECT_EQ(edit->pieces[2].xscale, 2.75);

  // A missing file gives no level at all, unlike an empty text, which reads as a level without
  // pieces and with width 0.
  EXPECT_FALSE(loadLevelForPlay(files, "other.cry"));
  EXPECT_FALSE(loadLevelForEdit(files, "other.cry"));
}

TEST(LevelReaders, TheIdentifierIsTheSixthLineOfARecord) {
  // Written the wrong way round (identifier first), every value lands one field off:
  // the id line is read as x (0), and "obj_PMINI_e" must not be found in the x slot.
  std::string idFirst = encodedLines({"0", "1000", "1", "0", "life", "obj_PMINI_e", "10", "20",
                                      "1", "1", "0"});
  // The sixth line of this record is "0", which is no known identifier, so no piece is created.
  EXPECT_TRUE(readLevelForPlay(idFirst).pieces.empty());
  std::string right = encodedLines({"0", "1000", "2", "0", "life", "10", "20", "1", "1", "0",
                                    "obj_PMINI_e", "30", "40", "1", "1", "45", "obj_D1_e"});
  PlayLevel level = readLevelForPlay(right);
  ASSERT_EQ(level.pieces.size(), 2u);
  EXPECT_EQ(level.pieces[0].kind.name, "O_MINIS");
  EXPECT_EQ(level.pieces[0].x, 10);
  EXPECT_EQ(level.pieces[0].y, 20);
  EXPECT_EQ(level.pieces[1].kind.name, "O_DECO_007");
  EXPECT_EQ(level.pieces[1].x, 30);
  EXPECT_EQ(level.pieces[1].angle, 45);
}

TEST(LevelReaders, TolerateShortLongAndDamagedFiles) {
  // Expected values are the number of pieces and the width. With a count of 5 but only eight lines
  // after the header, one whole record is read and the two lines left over are dropped. A record
  // with an unknown identifier creates nothing but still takes up its six lines, so the one after
  // it is read from the right place.
  struct Case {
    const char* what;
    std::string text;
    size_t pieces;
    double width;
  } cases[] = {
      {"count larger than the file: only whole records",
       encodedLines({"0", "800", "5", "0", "life", "1", "2", "1", "1", "0", "obj_D2_e", "3", "4"}), 1, 800},
      {"lines after the counted records are ignored",
       encodedLines({"0", "800", "1", "0", "life", "1", "2", "1", "1", "0", "obj_D2_e", "3", "4",
                     "1", "1", "0", "obj_D3_e"}), 1, 800},
      {"unknown and empty identifiers create nothing",
       encodedLines({"0", "800", "3", "0", "life", "1", "2", "1", "1", "0", "obj_end_e", "1", "2",
                     "1", "1", "0", "", "1", "2", "1", "1", "0", "obj_D4_e"}), 1, 800},
      {"a huge count is trusted only up to the end of the file",
       encodedLines({"0", "800", "1e15", "0", "life", "1", "2", "1", "1", "0", "obj_D2_e"}), 1, 800},
      {"no readable count means no items",
       encodedLines({"0", "800", "many", "0", "life", "1", "2", "1", "1", "0", "obj_D2_e"}), 0, 800},
      {"negative count", encodedLines({"0", "800", "-2", "0", "life", "1", "2", "1", "1", "0", "obj_D2_e"}), 0, 800},
      {"empty file", "", 0, 0},
      {"header only, cut short", encodedLines({"1", "640"}), 0, 640},
      {"bad width reads as 0", encodedLines({"0", "wide", "0", "0", "life"}), 0, 0},
      {"CR LF line breaks",
       encodedLines({"0", "800", "1", "0", "life", "1", "2", "1", "1", "0", "obj_D2_e"}, "\r\n"), 1, 800},
      {"last line without a break",
       encodedLines({"0", "800", "1", "0", "life", "1", "2", "1", "1", "0"}) + encodeLine("obj_D2_e"), 1, 800},
      {"plain text read as if unscrambled", "garbage\n\x01\x02\n", 0, 0},
  };
  for (const Case& c : cases) {
    PlayLevel play = readLevelForPlay(c.text);
    EXPECT_EQ(play.pieces.size(), c.pieces) << c.what;
    EXPECT_EQ(play.width, c.width) << c.what;
    // The editor's reader has to skip the same records as the one for play, otherwise a level
    // would show other pieces when edited than when played.
    EXPECT_EQ(readLevelForEdit(c.text).pieces.size(), c.pieces) << c.what;
  }
}

TEST(LevelReaders, BadNumbersInARecordReadAsZero) {
  PlayLevel level = readLevelForPlay(
      encodedLines({"0", "800", "1", "0", "life", "x", "12", "?", "1", "", "obj_D2_e"}));
  // Only the identifier decides whether a piece is created. Unreadable numbers become 0 and the
  // piece stays, here at x 0 and y 12.
  ASSERT_EQ(level.pieces.size(), 1u);
  EXPECT_EQ(level.pieces[0].x, 0);
  EXPECT_EQ(level.pieces[0].y, 12);
  EXPECT_EQ(level.pieces[0].xscale, 0);
  EXPECT_EQ(level.pieces[0].angle, 0);
}

TEST(LevelReaders, SongOnlyForMusicTypeZeroAndKnownNames) {
  EXPECT_TRUE(readLevelForPlay(encodedLines({"0", "800", "0", "0", "GoodBye"})).song);
  EXPECT_FALSE(readLevelForPlay(encodedLines({"0", "800", "0", "1", "GoodBye"})).song);
  // "Good Bye" is the title shown to the player. Level files hold the internal name, "GoodBye".
  EXPECT_FALSE(readLevelForPlay(encodedLines({"0", "800", "0", "0", "Good Bye"})).song);
  EXPECT_FALSE(readLevelForPlay(encodedLines({"0", "800", "0", "0", ""})).song);
}

TEST(EndOfLevelRewrite, SetsAZeroFlagToOneAndKeepsTheRest) {
  testing::MemoryFiles files;
  ASSERT_TRUE(saveLevelFile(files, "a.cry", sampleDraft()));
  std::string before = *readScrambled(files, "a.cry");
  ASSERT_EQ(markLevelVerified(files, "a.cry"), RewriteResult::Written);
  std::string after = *readScrambled(files, "a.cry");
  // The pieces are views into the two strings above, which must stay alive and unchanged while
  // they are compared.
  std::vector<std::string_view> oldLines = splitLines(before), newLines = splitLines(after);
  ASSERT_EQ(newLines.size(), oldLines.size());
  EXPECT_EQ(decodeLine(newLines[0]), "1");
  for (size_t i = 1; i < oldLines.size(); ++i) EXPECT_EQ(newLines[i], oldLines[i]) << i;
  EXPECT_EQ(loadVerifiedFlag(files, "a.cry"), 1.0);
}

TEST(EndOfLevelRewrite, KeepsEveryOtherLineWithItsOwnLineEnding) {
  // Line 3 ends in a stray carriage return before CR LF: it must stay unreadable as a count,
  // not become a valid one by being re-joined with a plain line break.
  std::string text = levelText(sampleDraft());
  size_t third = text.find('\n', text.find('\n') + 1);
  text.replace(third, 1, "\r\r\n");
  std::optional<std::string> after = verifiedRewrite(text);
  ASSERT_TRUE(after);
  // Comparing from the first line break onwards covers everything but the flag, line endings
  // included.
  EXPECT_EQ(after->substr(after->find('\n')), text.substr(text.find('\n')));
  EXPECT_EQ(readLevelForPlay(*after).pieces.size(), readLevelForPlay(text).pieces.size());
}

TEST(EndOfLevelRewrite, KeepsAFlagOfOneOrTwoByteForByte) {
  // "2.00" is in the list because the flag is read as a number: it counts as 2 and keeps its
  // spelling.
  for (const char* flag : {"1", "2", "2.00"}) {
    testing::MemoryFiles files;
    // CR LF and a missing final break would both be normalised by a rewrite.
    std::string plain = encodedLines({flag, "800", "0", "0", "life"}, "\r\n") + "extra";
    writeScrambled(files, "a.cry", plain);
    std::string atRest = *files.read("a.cry");
    // The count is taken after the set-up has written the file. If it stays the same, the file was
    // not written at all, not even with equal bytes.
    int writes = files.writes;
    EXPECT_EQ(markLevelVerified(files, "a.cry"), RewriteResult::Unchanged) << flag;
    EXPECT_EQ(files.read("a.cry"), atRest) << flag;
    EXPECT_EQ(files.writes, writes) << flag;
  }
}

TEST(EndOfLevelRewrite, ReportsMissingAndUnwritableFiles) {
  testing::MemoryFiles files;
  EXPECT_EQ(markLevelVerified(files, "gone.cry"), RewriteResult::Unreadable);
  ASSERT_TRUE(saveLevelFile(files, "a.cry", sampleDraft()));
  std::string atRest = *files.read("a.cry");
  // Writing is made to fail only now, since the save above has to succeed first.
  files.failWrites = true;
  EXPECT_EQ(markLevelVerified(files, "a.cry"), RewriteResult::WriteFailed);
  // A failed write must leave the level as it was, still readable and with its old flag.
  EXPECT_EQ(files.read("a.cry"), atRest);
}

TEST(UploadRewrite, SetsTheFlagToTwoAndASaveBringsItBackToZero) {
  testing::MemoryFiles files;
  ASSERT_TRUE(saveLevelFile(files, "a.cry", sampleDraft()));
  ASSERT_EQ(markLevelVerified(files, "a.cry"), RewriteResult::Written);
  std::string verified = *readScrambled(files, "a.cry");
  ASSERT_EQ(markLevelUploaded(files, "a.cry"), RewriteResult::Written);
  std::string uploaded = *readScrambled(files, "a.cry");
  EXPECT_EQ(loadVerifiedFlag(files, "a.cry"), 2.0);
  // From the first line break on, the texts must be equal, so the upload changes the flag and
  // nothing in the level.
  EXPECT_EQ(uploaded.substr(uploaded.find('\n')), verified.substr(verified.find('\n')));
  // Finishing it again changes nothing; saving from the editor starts over at 0.
  EXPECT_EQ(markLevelVerified(files, "a.cry"), RewriteResult::Unchanged);
  ASSERT_TRUE(saveLevelFile(files, "a.cry", sampleDraft()));
  EXPECT_EQ(loadVerifiedFlag(files, "a.cry"), 0.0);
  EXPECT_EQ(markLevelVerified(files, "a.cry"), RewriteResult::Written);
  EXPECT_EQ(loadVerifiedFlag(files, "a.cry"), 1.0);
}

TEST(UploadRewrite, LeavesAnEmptyFileAlone) {
  // Empty text has no flag line to change, so both rewrites give no value instead of producing a
  // file that holds only a flag.
  EXPECT_FALSE(uploadedRewrite(""));
  EXPECT_FALSE(verifiedRewrite(""));
}

}  // namespace
}  // namespace voltea
