// The game's font draws the Spanish letters that names may hold.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_text.h"

namespace voltea::test {
namespace {

TEST(Font, ShowsTheSpanishLetters) {
  SdlText text;
  ASSERT_TRUE(text.ok()) << text.error();
  // A code point no font has: what a missing glyph looks like.
  GlyphBitmap missing;
  ASSERT_TRUE(text.rasterize("\U0010FFFD", 22, 0, missing));
  struct Letter {
    const char* marked;
    const char* plain;
  } letters[] = {{"ñ", "n"}, {"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}, {"ü", "u"},
                 {"Ñ", "N"}, {"Á", "A"}, {"É", "E"}, {"Í", "I"}, {"Ó", "O"}, {"Ú", "U"}, {"Ü", "U"}};
  for (const Letter& l : letters) {
    GlyphBitmap marked, plain;
    ASSERT_TRUE(text.rasterize(l.marked, 22, 0, marked)) << l.marked;
    ASSERT_TRUE(text.rasterize(l.plain, 22, 0, plain)) << l.plain;
    EXPECT_NE(marked.fill, missing.fill) << l.marked;
    // The mark is drawn, not only the letter under it.
    EXPECT_NE(marked.fill, plain.fill) << l.marked;
  }
}

}  // namespace
}  // namespace voltea::test
