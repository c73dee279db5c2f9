// Any bytes, read as an unscrambled level file: the readers, the check and both rewrites.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "storage/level_check.h"
#include "storage/level_file.h"
#include "storage/level_line.h"

using namespace voltea;

// Passes one text through both readers, the check and both rewrites, and aborts when their results
// disagree on piece counts, line counts or the verified flag.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t lines = splitLines(text).size();
  // Five lines plus six per piece: 17 lines allow two pieces. The guard keeps the unsigned
  // subtraction from wrapping on shorter texts.
  size_t maxPieces = lines >= 5 ? (lines - 5) / 6 : 0;

  PlayLevel play = readLevelForPlay(text);
  EditLevel edit = readLevelForEdit(text);
  FUZZ_CHECK(play.pieces.size() <= maxPieces);
  FUZZ_CHECK(play.pieces.size() == edit.pieces.size());  // both tables hold the same ids
  for (const LevelPiece& piece : play.pieces) FUZZ_CHECK(piece.kind.number >= 0);

  std::optional<LevelProblem> problem = checkLevelText(text);
  if (problem) FUZZ_CHECK(problem->line >= 1 && static_cast<size_t>(problem->line) <= lines + 1);

  if (std::optional<std::string> verified = verifiedRewrite(text)) {
    FUZZ_CHECK(splitLines(*verified).size() == lines);
    FUZZ_CHECK(readVerifiedFlag(*verified) == kFlagVerified);
    FUZZ_CHECK(!verifiedRewrite(*verified));  // a second finish changes nothing
    FUZZ_CHECK(readLevelForPlay(*verified).pieces.size() == play.pieces.size());
  } else {
    // A refused rewrite means the flag was not kFlagSaved; a text without lines is exempt.
    FUZZ_CHECK(lines == 0 || readVerifiedFlag(text) != kFlagSaved);
  }
  if (std::optional<std::string> uploaded = uploadedRewrite(text)) {
    FUZZ_CHECK(readVerifiedFlag(*uploaded) == kFlagUploaded);
    FUZZ_CHECK(splitLines(*uploaded).size() == lines);
  }
  return 0;
}
