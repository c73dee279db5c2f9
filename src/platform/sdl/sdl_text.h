#pragma once
// Text through SDL_ttf and DejaVu Sans: glyph bitmaps for sprite painting, and cached
// textures of outlined strings for drawing each frame.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/services/renderer.h"
#include "platform/sdl/sdl_art_canvas.h"

namespace voltea {

class SdlText final : public GlyphSource {
 public:
  // Opens the font; ok() tells whether it was found (text is skipped otherwise).
  SdlText();
  ~SdlText() override;
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  bool ok() const { return !fontPath_.empty(); }
  const std::string& error() const { return error_; }

  bool rasterize(std::string_view text, int pixelSize, int outline, GlyphBitmap& out) override;

  // Width in pixels of one line at `pixelSize` without outline; 0 without the font.
  int lineWidth(std::string_view line, int pixelSize);

  struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // texture pixels, outline included
    int pad = 0;                // outline width on each side
  };
  // The texture of `text` at `pixelSize` (outline scaled alike), made once and kept while used.
  // Null texture when the text is empty or cannot be drawn.
  const Texture& texture(SDL_Renderer* renderer, std::string_view text, int pixelSize,
                         const TextStyle& style, int outlinePixels);
  // Forgets textures not used for a while; call once per frame.
  void endFrame();
  void clearTextures();

 private:
  TTF_Font* font(int pixelSize, int outline);
  bool renderLine(std::string_view text, int pixelSize, int outline, TextAlign align,
                  GlyphBitmap& out);

  struct Entry {
    std::string text;
    int pixelSize, outline;
    uint32_t fill, outlineColor;
    TextAlign align;
    Texture tex;
    uint64_t lastUsed;
  };
  std::string fontPath_, error_;
  bool ttfStarted_ = false;
  std::mutex rasterizeMutex_;  // sprites are painted on several threads; the font is not shared-safe
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  std::unordered_multimap<uint64_t, Entry> cache_;
  uint64_t frame_ = 0;
  GlyphBitmap scratch_;
  std::vector<uint8_t> rgba_;
  std::string nulTerminated_;
};

}  // namespace voltea
