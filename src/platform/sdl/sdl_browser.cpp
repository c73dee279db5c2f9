/*
 * Passes an address to SDL's opener only if its scheme, characters and length pass the check; a
 * refused one is dropped silently.
 */
#include "platform/sdl/sdl_browser.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

namespace voltea {

bool SdlBrowser::allowed(const std::string& url) {
  // Eight characters hold the longer of the two prefixes.
  std::string lower(url.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  bool scheme = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
  bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  return scheme && clean && url.size() > 8;
}

void SdlBrowser::open(const std::string& url) {
  if (allowed(url)) SDL_OpenURL(url.c_str());
}

}  // namespace voltea
