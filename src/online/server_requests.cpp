/*
 * Builds paths and form bodies and sends nothing itself. Values are percent-encoded here, so
 * callers pass them raw; one already encoded would be encoded twice.
 */
#include "online/server_requests.h"

namespace voltea {

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  // Unsigned, so that bytes above 127 give valid indexes into `kHex`. "ñ" in UTF-8 is C3 B1 and
  // becomes "%C3%B1".
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string formOf(std::initializer_list<FormField> fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    // Names go out as they are, so they must need no encoding.
    out += name;
    out += '=';
    out += percentEncode(value);
  }
  return out;
}

std::string loginCheckPath(std::string_view accountId, std::string_view userId) {
  return std::string(paths::kLoginCheck) + "?accountID=" + percentEncode(accountId) +
         "&userID=" + percentEncode(userId);
}

std::string recentListPath() { return std::string(paths::kOnlineLevels) + "?version=13"; }

std::string searchCheckPath(std::string_view text) {
  return std::string(paths::kOnlineLevels) + "?search=" + percentEncode(text) + "&version=122";
}

std::string searchListPath(std::string_view text) {
  return std::string(paths::kOnlineLevels) + "?version=122&search=" + percentEncode(text);
}

std::string levelPath(std::string_view levelId) { return std::string(paths::kLevels) + percentEncode(levelId); }

std::string logoutForm(std::string_view accountId, std::string_view userId) {
  return formOf({{"accountID", accountId}, {"userId", userId}});
}

// The paths begin with "/", so every slash ending the base is dropped to avoid a double one. A
// base of slashes alone counts as empty.
std::string serverPage(std::string_view base, std::string_view path) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  if (base.empty()) return "";
  return std::string(base) + std::string(path);
}

}  // namespace voltea
