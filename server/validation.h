#pragma once
// What the server accepts from players: sizes of fields and the shape of names and levels.

#include <cstddef>
#include <string_view>

namespace voltea::server {

namespace limits {
inline constexpr std::size_t kUserNameChars = 20;  // the register form's limit
inline constexpr std::size_t kLevelNameChars = 20;  // the editor's limit
inline constexpr std::size_t kNameBytes = 80;
inline constexpr std::size_t kPasswordBytes = 128;
inline constexpr std::size_t kEmailBytes = 254;
inline constexpr std::size_t kSearchBytes = 80;
inline constexpr std::size_t kLevelBytes = 2 * 1024 * 1024;
}  // namespace limits

// Valid UTF-8 without overlong forms or surrogates.
bool isValidUtf8(std::string_view text);
std::size_t utf8Length(std::string_view text);

// A name shows up inside the level list ("id:name:author|") and in the level body's
// neighbours, so ":", "|", ";", line breaks and other control characters are refused, and so
// are characters that show as nothing or reorder the text (a list line could fake its author).
bool isAcceptableName(std::string_view name, std::size_t maxChars);
// A user name also may not start or end with a space or hold two in a row.
bool isAcceptableUserName(std::string_view name);

// The transport form: one line of Base64 pieces joined by ";" (a final ";" is allowed).
bool isTransportForm(std::string_view content);

}  // namespace voltea::server
