#pragma once
// The one-line form in which a level file travels to and from the server: its stored lines
// joined with ";".
#include <optional>
#include <string>
#include <string_view>

namespace voltea {

class Files;

inline constexpr char kTransportSeparator = ';';

// The stored (still Base64) lines of a plain level file, joined with ";".
std::string transportForm(std::string_view plain);
// The plain level file of a received text: its first line split at every ";", each piece
// one line; an empty piece after a final ";" makes no line.
std::string levelTextFromTransport(std::string_view received);

// Transport form of a scrambled level file; nothing when it cannot be read.
std::optional<std::string> loadTransportForm(const Files& files, const std::string& fileName);
// Writes the received level scrambled under fileName.
bool receiveTransport(Files& files, const std::string& fileName, std::string_view received);
// Stores a level downloaded from the server apart from the player's own levels and returns
// its key for `thelevel`; nothing when the id is not all digits or the file is not written.
std::optional<std::string> receiveDownloadedLevel(Files& files, std::string_view serverId,
                                                  std::string_view received);

}  // namespace voltea
