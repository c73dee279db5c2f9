#pragma once
// The login state in the data folder: "logged.txt" says an account is linked; the account
// id and the user id are kept scrambled, Base64 inside. The account id is a session secret,
// so the files are readable by their owner only and the ids stay decimal text end to end.
#include <optional>
#include <string>
#include <string_view>

namespace voltea {

class Files;

inline constexpr const char* kAccountIdFile = "accountId.cry";
inline constexpr const char* kUserIdFile = "userId.cry";

struct LinkedIds {
  std::string accountId;  // decimal digits
  std::string userId;     // decimal digits
};

// Whether text is a usable id: 1 to 18 decimal digits.
bool isDecimalId(std::string_view text);
// The ids of a login answer "accountId,userId" (the first two of its comma pieces); nothing
// unless both are decimal ids.
std::optional<LinkedIds> idsOfLoginAnswer(std::string_view body);

bool isLinked(const Files& files);
// Both ids, or nothing when a file is missing or does not hold an id.
std::optional<LinkedIds> readLinkedIds(const Files& files);
// Writes both id files, then "logged.txt", each owner-only from its first byte. False when a
// file could not be written; then nothing stays linked.
bool linkAccount(Files& files, const LinkedIds& ids);
// Deletes the three files, and nothing else: a session that ended keeps the player's levels.
void forgetLogin(Files& files);
// Only while linked: clears the local level library, then deletes the three files.
void unlinkAccount(Files& files);

}  // namespace voltea
