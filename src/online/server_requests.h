#pragma once
// The level server's paths and the forms sent to it. Every value is percent-encoded, so a
// "&", "=" or "+" typed by the player (or the "+" and "/" of Base64) reaches the server as
// typed.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace voltea {

namespace paths {
inline constexpr const char* kLoginCheck = "/";
inline constexpr const char* kRegister = "/alv/accounts/registerQVAccount.php";
inline constexpr const char* kLogIn = "/alv/accounts/loginQVAccount.php";
inline constexpr const char* kChangePassword = "/alv/tools/account/changePassword.php";
inline constexpr const char* kChangeUserName = "/alv/tools/account/changeUsername.php";
inline constexpr const char* kLogout = "/alv/accounts/logout";
inline constexpr const char* kOnlineLevels = "/alv/game/online_levels.php";
inline constexpr const char* kLevels = "/alv/game/levels/";
inline constexpr const char* kUpload = "/alv/subirlevel.php";
inline constexpr const char* kNews = "/noticias/index.php?ver=12";
}  // namespace paths

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
std::string percentEncode(std::string_view text);

using FormField = std::pair<std::string_view, std::string_view>;
// "a=1&b=2", each value percent-encoded, in the order given.
std::string formOf(std::initializer_list<FormField> fields);

// The requests whose path carries values.
std::string loginCheckPath(std::string_view accountId, std::string_view userId);
std::string recentListPath();
std::string searchCheckPath(std::string_view text);
std::string searchListPath(std::string_view text);
std::string levelPath(std::string_view levelId);

// The form that ends a session on the server.
std::string logoutForm(std::string_view accountId, std::string_view userId);

// Where the browser opens one of the server's pages: the base address of the server the game
// talks to; "" without one.
std::string serverPage(std::string_view base, std::string_view path);

}  // namespace voltea
