#pragma once
// The level file: what the editor writes, what play and the editor read back, and the two
// rewrites of its verified flag. Plain-text functions work on the unscrambled content;
// the Files ones read and write the scrambled file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/level_ids.h"

namespace voltea {

class Files;

// Line numbers (from 1) of the header; records start at line kFirstRecordLine.
inline constexpr int kFlagLine = 1;
inline constexpr int kWidthLine = 2;
inline constexpr int kCountLine = 3;
inline constexpr int kMusicTypeLine = 4;
inline constexpr int kSongLine = 5;
inline constexpr int kFirstRecordLine = 6;
inline constexpr int kRecordLines = 6;

// Verified flag values.
inline constexpr int kFlagSaved = 0;
inline constexpr int kFlagVerified = 1;
inline constexpr int kFlagUploaded = 2;

// One stored item: five numbers, then the identifier.
struct LevelRecord {
  double x = 0;
  double y = 0;
  double xscale = 1;
  double yscale = 1;
  double angle = 0;
  std::string id;
};

// What the editor saves.
struct LevelDraft {
  double width = 0;
  int musicType = 0;  // 0: a built-in song named by `song`
  std::string song;
  std::vector<LevelRecord> records;  // in the editor's order, stored kinds only
};

// The plain text of a freshly saved level (verified flag 0).
std::string levelText(const LevelDraft& draft);
// Writes the level file scrambled, replacing any file of that name.
bool saveLevelFile(Files& files, const std::string& fileName, const LevelDraft& draft);

// A piece to create, with its record's values unchanged.
struct LevelPiece {
  KindRef kind;
  double x = 0;
  double y = 0;
  double xscale = 1;
  double yscale = 1;
  double angle = 0;
};

struct PlayLevel {
  double width = 0;               // also where `O_end` goes, at (width, 0)
  std::optional<SongEntry> song;  // started once, not looped; none plays nothing
  std::vector<LevelPiece> pieces;  // play kinds, in file order
};

struct EditLevel {
  std::vector<LevelPiece> pieces;  // editor kinds, in file order
};

// At most the counted records, and only whole ones; bad numbers read as 0; unknown or
// empty identifiers create nothing.
PlayLevel readLevelForPlay(std::string_view plain);
EditLevel readLevelForEdit(std::string_view plain);
// Nothing when the file is missing or unreadable.
std::optional<PlayLevel> loadLevelForPlay(const Files& files, const std::string& fileName);
std::optional<EditLevel> loadLevelForEdit(const Files& files, const std::string& fileName);

// Line 1 read as a number (0 when missing or unreadable).
double readVerifiedFlag(std::string_view plain);
std::optional<double> loadVerifiedFlag(const Files& files, const std::string& fileName);

// The end-of-level rewrite: the new text when line 1 reads as 0, nothing when the file
// must stay as it is (flag already set, or no line at all).
std::optional<std::string> verifiedRewrite(std::string_view plain);
// The upload rewrite: line 1 becomes "2"; nothing when the file has no line.
std::optional<std::string> uploadedRewrite(std::string_view plain);

enum class RewriteResult { Written, Unchanged, Unreadable, WriteFailed };
RewriteResult markLevelVerified(Files& files, const std::string& fileName);
RewriteResult markLevelUploaded(Files& files, const std::string& fileName);

}  // namespace voltea
