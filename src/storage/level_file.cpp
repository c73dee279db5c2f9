/*
 * Turns a draft into level text, turns level text into pieces for play or for the editor, and
 * replaces the flag on its first line. Readers go through LevelLines, which addresses lines by
 * number and decodes them on request; readPieces then maps each record with the lookup it is
 * given, and that lookup alone decides between play and editor kinds. The load functions
 * unscramble a file and pass its text to these readers. The mark functions share rewrite, which
 * writes only when the change function returns a new text.
 */
#include "storage/level_file.h"

#include <cmath>

#include "platform/services/files.h"
#include "storage/level_line.h"
#include "storage/scrambler.h"

namespace voltea {
namespace {

// The stored lines of a file; a line past the end reads as empty.
class LevelLines {
 public:
  // Only views are kept, so the text passed in must outlive this object.
  explicit LevelLines(std::string_view plain) : lines_(splitLines(plain)) {}

  size_t size() const { return lines_.size(); }
  std::string value(int lineNumber) const {
    // The subtraction happens before the cast, so a line number of 0 becomes a huge index and
    // reads as empty like any line past the end.
    size_t index = static_cast<size_t>(lineNumber - 1);
    return index < lines_.size() ? decodeLine(lines_[index]) : std::string();
  }
  double number(int lineNumber) const { return parseNumber(value(lineNumber)); }

  // How many records to read: the count, trusted up to the last whole record in the file.
  size_t recordCount() const {
    double counted = number(kCountLine);
    // An unreadable or missing count reads as 0 and ends here, as do negative counts and fractions
    // below 1.
    if (!(counted >= 1)) return 0;
    // The size is unsigned, so without this test a file of fewer than five lines would wrap around
    // to an enormous record count. With 20 lines, (20 - 5) / 6 gives 2 whole records and the last
    // three lines are ignored.
    size_t whole = lines_.size() >= kFirstRecordLine - 1
                       ? (lines_.size() - (kFirstRecordLine - 1)) / kRecordLines
                       : 0;
    // The comparison is made in double, so the count is converted only when it is below the number
    // of whole records. A count of 2.7 in a file with 4 records reads 2.
    return counted < static_cast<double>(whole) ? static_cast<size_t>(std::floor(counted)) : whole;
  }

  LevelRecord record(size_t index) const {
    int first = kFirstRecordLine + static_cast<int>(index) * kRecordLines;
    LevelRecord record;
    record.x = number(first);
    record.y = number(first + 1);
    record.xscale = number(first + 2);
    record.yscale = number(first + 3);
    record.angle = number(first + 4);
    record.id = value(first + 5);  // the identifier comes last
    return record;
  }

 private:
  std::vector<std::string_view> lines_;
};

// A record whose identifier the lookup does not know is skipped, so there may be fewer pieces than
// counted records; the others keep their file order.
template <typename Lookup>
std::vector<LevelPiece> readPieces(const LevelLines& lines, Lookup lookup) {
  std::vector<LevelPiece> pieces;
  size_t count = lines.recordCount();
  pieces.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    LevelRecord record = lines.record(i);
    std::optional<KindRef> kind = lookup(record.id);
    if (!kind) continue;
    pieces.push_back({*kind, record.x, record.y, record.xscale, record.yscale, record.angle});
  }
  return pieces;
}

std::optional<std::string> withFirstLine(std::string_view plain, std::string_view value) {
  if (plain.empty()) return std::nullopt;
  // Every line after the first goes back byte for byte, with its own line ending: re-joining
  // split lines would turn a stray carriage return into part of a line ending and change
  // what a line reads as.
  size_t end = plain.find('\n');
  // The new first line ends in LF whatever ended the old one: "MA==\r\n" becomes "MQ==\n" for the
  // value "1". If there was no line break at all, the new line is the whole result.
  std::string text = encodeLine(value);
  text += '\n';
  if (end != std::string_view::npos) text.append(plain.substr(end + 1));
  return text;
}

// The change function sees only unscrambled text and returns nothing to leave the file alone.
// Unchanged thus means that no write was tried, while Unreadable means that the change function
// never ran.
RewriteResult rewrite(Files& files, const std::string& fileName,
                      std::optional<std::string> (*change)(std::string_view)) {
  std::optional<std::string> plain = readScrambled(files, fileName);
  if (!plain) return RewriteResult::Unreadable;
  std::optional<std::string> changed = change(*plain);
  if (!changed) return RewriteResult::Unchanged;
  return writeScrambled(files, fileName, *changed) ? RewriteResult::Written
                                                   : RewriteResult::WriteFailed;
}

}  // namespace

// The order of these pushes is the file format: it has to match the line constants and the field
// order in LevelLines::record, or every reader picks up the wrong values.
std::string levelText(const LevelDraft& draft) {
  std::vector<std::string> lines;
  lines.reserve(kFirstRecordLine - 1 + draft.records.size() * kRecordLines);
  lines.push_back(encodeLine(formatNumber(kFlagSaved)));
  lines.push_back(encodeLine(formatNumber(draft.width)));
  // The count is taken from the records themselves, so it agrees with the lines that follow.
  lines.push_back(encodeLine(formatNumber(static_cast<double>(draft.records.size()))));
  lines.push_back(encodeLine(formatNumber(draft.musicType)));
  lines.push_back(encodeLine(draft.song));
  for (const LevelRecord& record : draft.records) {
    // Numbers are stored as formatNumber writes them, so an x of 10.126 comes back as 10.13.
    lines.push_back(encodeLine(formatNumber(record.x)));
    lines.push_back(encodeLine(formatNumber(record.y)));
    lines.push_back(encodeLine(formatNumber(record.xscale)));
    lines.push_back(encodeLine(formatNumber(record.yscale)));
    lines.push_back(encodeLine(formatNumber(record.angle)));
    lines.push_back(encodeLine(record.id));
  }
  return joinLines(lines);
}

bool saveLevelFile(Files& files, const std::string& fileName, const LevelDraft& draft) {
  return writeScrambled(files, fileName, levelText(draft));
}

// Reading cannot fail: empty text gives width 0, no pieces and no song, since the missing music
// type reads as 0 and the empty song name matches no entry.
PlayLevel readLevelForPlay(std::string_view plain) {
  LevelLines lines(plain);
  PlayLevel level;
  level.width = lines.number(kWidthLine);
  // Line 5 names a song only for music type 0.
  if (lines.number(kMusicTypeLine) == 0) level.song = Ids_de_musica_editor(lines.value(kSongLine));
  level.pieces = readPieces(lines, Ids_de_items_editor);
  return level;
}

// Width, song and flag are not part of this result; a caller that needs them has to read them from
// the text itself.
EditLevel readLevelForEdit(std::string_view plain) {
  LevelLines lines(plain);
  return EditLevel{readPieces(lines, Ids_pass_editor)};
}

std::optional<PlayLevel> loadLevelForPlay(const Files& files, const std::string& fileName) {
  std::optional<std::string> plain = readScrambled(files, fileName);
  if (!plain) return std::nullopt;
  // The text is gone after this call, but the level stays valid: its names are views of the
  // constant tables, not of the file.
  return readLevelForPlay(*plain);
}

std::optional<EditLevel> loadLevelForEdit(const Files& files, const std::string& fileName) {
  std::optional<std::string> plain = readScrambled(files, fileName);
  if (!plain) return std::nullopt;
  return readLevelForEdit(*plain);
}

double readVerifiedFlag(std::string_view plain) {
  return LevelLines(plain).number(kFlagLine);
}

// Nothing means that the file could not be read, which is different from 0 for a readable file
// whose first line holds no number.
std::optional<double> loadVerifiedFlag(const Files& files, const std::string& fileName) {
  std::optional<std::string> plain = readScrambled(files, fileName);
  if (!plain) return std::nullopt;
  return readVerifiedFlag(*plain);
}

// A first line that is not a number also reads as 0 and is replaced. An uploaded level keeps its 2
// instead of falling back to 1.
std::optional<std::string> verifiedRewrite(std::string_view plain) {
  // Any flag but 0 stays byte for byte: the file is not written at all.
  if (readVerifiedFlag(plain) != kFlagSaved) return std::nullopt;
  return withFirstLine(plain, formatNumber(kFlagVerified));
}

// The old flag is not looked at, so 0, 1 and 2 all end as 2.
std::optional<std::string> uploadedRewrite(std::string_view plain) {
  return withFirstLine(plain, formatNumber(kFlagUploaded));
}

RewriteResult markLevelVerified(Files& files, const std::string& fileName) {
  return rewrite(files, fileName, verifiedRewrite);
}

RewriteResult markLevelUploaded(Files& files, const std::string& fileName) {
  return rewrite(files, fileName, uploadedRewrite);
}

}  // namespace voltea
