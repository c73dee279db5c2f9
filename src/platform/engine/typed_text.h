#pragma once
// Text as a keyboard types it: whole UTF-8 characters, added and removed one at a time.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace voltea {

// Counts UTF-8 characters, not bytes.
size_t characterCount(std::string_view text);
// The well-formed UTF-8 characters of `text`, in order; malformed bytes (cut sequences,
// overlong forms, surrogates) are dropped.
std::vector<std::string> utf8Characters(std::string_view text);
// Removes the last character, all of its bytes.
void eraseLastCharacter(std::string& text);
// ASCII letters and the Spanish ones: á é í ó ú ü ñ and their capitals.
bool isNameLetter(std::string_view character);

}  // namespace voltea
