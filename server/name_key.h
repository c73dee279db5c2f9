#pragma once
// How names are compared: as a reader sees them, not byte by byte. Two names that look alike
// on screen (case, width, composed or decomposed accents, letters of other scripts drawn the
// same) have the same key. The name itself is kept as typed for display.

#include <string>
#include <string_view>

namespace voltea::server {

// NFKC case folding, then the confusable skeleton, then folding again. Expects valid UTF-8
// (anything else is compared as U+FFFD). Used for user names and for level-name search.
std::string nameKey(std::string_view name);

// Characters that show as nothing or reorder the text around them: format and control
// characters (zero-width spaces, joiners, bidirectional controls), default-ignorable code
// points, private-use and unassigned ones, and every space other than U+0020.
bool hasHiddenCharacters(std::string_view name);

// A space at either end or two in a row: "alice " would look like "alice".
bool hasIrregularSpaces(std::string_view name);

}  // namespace voltea::server
