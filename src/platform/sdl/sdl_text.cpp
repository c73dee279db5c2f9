/*
 * Renders text with a DejaVu font through SDL_ttf, as bare coverage masks or as coloured SDL
 * textures. texture looks in the cache first; on a miss renderLine makes one mask for the glyph
 * bodies and one for the outline, which are blended into RGBA pixels and uploaded. Fonts come from
 * font, which opens each pair of size and outline once. endFrame has to run once per frame, as its
 * counter is what ages unused textures.
 */
#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace voltea {

namespace {

const char* const kFontCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
};

constexpr size_t kCacheLimit = 384;      // textures kept at most
constexpr uint64_t kUnusedFrames = 180;  // a texture unused this long may go

// Covers everything that changes the picture. Equal hashes are allowed: texture compares the full
// fields before it accepts an entry.
uint64_t hashKey(std::string_view text, int size, int outline, uint32_t fill, uint32_t ink,
                 TextAlign align) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (unsigned char c : text) mix(c);
  mix(uint64_t(size) << 32 | uint32_t(outline));
  mix(uint64_t(fill) << 24 | ink);
  mix(static_cast<uint64_t>(align));
  return h;
}

// Coverage of a rendered surface: the alpha channel of a white "blended" render.
void copyAlpha(SDL_Surface* s, std::vector<uint8_t>& out) {
  // Sized and zeroed first, so a failed conversion still leaves a mask of the right size, fully
  // transparent.
  out.assign(size_t(s->w) * s->h, 0);
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!conv) return;
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    // Rows are stepped by pitch, which may be larger than four bytes times the width. RGBA32 fixes
    // the byte order, so alpha is byte 3 on any machine.
    const uint8_t* row = static_cast<const uint8_t*>(conv->pixels) + size_t(y) * conv->pitch;
    for (int x = 0; x < conv->w; ++x) out[size_t(y) * conv->w + x] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
}

int wrappedAlign(TextAlign a) {
  switch (a) {
    case TextAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
    case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    default: return TTF_WRAPPED_ALIGN_LEFT;
  }
}

}  // namespace

// A failure here does not throw: error_ is set and fontPath_ stays empty, after which font returns
// null, nothing is rendered and widths are 0.
SdlText::SdlText() {
  if (TTF_WasInit() == 0) {
    if (TTF_Init() != 0) {
      error_ = std::string("SDL_ttf: ") + TTF_GetError();
      return;
    }
    ttfStarted_ = true;
  }
  // The first existing file wins, so the bold face is preferred.
  for (const char* path : kFontCandidates) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      fontPath_ = path;
      break;
    }
  }
  if (fontPath_.empty()) error_ = "DejaVu Sans not found (package fonts-dejavu-core)";
}

// Textures belong to the renderer that made them, so it must still exist here. Fonts are closed
// before TTF_Quit shuts the library down.
SdlText::~SdlText() {
  clearTextures();
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  if (ttfStarted_) TTF_Quit();
}

// The outline is a setting of the font object, so each outline width gets its own instance rather
// than changing a shared one.
TTF_Font* SdlText::font(int pixelSize, int outline) {
  auto key = std::make_pair(pixelSize, outline);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = fontPath_.empty() ? nullptr : TTF_OpenFont(fontPath_.c_str(), pixelSize);
  if (f && outline > 0) TTF_SetFontOutline(f, outline);
  // A failed open is stored as null too, so the file is not tried again on each call.
  fonts_.emplace(key, f);
  return f;
}

// Fills two masks of different size: fill is the bare text, outline is larger by pad on every
// side. Returns false for empty text or when the plain render fails, and then out is not touched.
bool SdlText::renderLine(std::string_view text, int pixelSize, int outline, TextAlign align,
                         GlyphBitmap& out) {
  TTF_Font* plain = font(pixelSize, 0);
  if (!plain || text.empty()) return false;
  // SDL_ttf needs a terminated string, which a string_view does not promise.
  nulTerminated_.assign(text);
  SDL_Color white{255, 255, 255, 255};
  TTF_SetFontWrappedAlign(plain, wrappedAlign(align));
  // Wrap width 0 breaks lines at newlines only.
  SDL_Surface* body = TTF_RenderUTF8_Blended_Wrapped(plain, nulTerminated_.c_str(), white, 0);
  if (!body) return false;
  std::vector<uint8_t> bodyAlpha;
  copyAlpha(body, bodyAlpha);
  int bw = body->w, bh = body->h;
  SDL_FreeSurface(body);

  out.pad = outline;
  // A 40x16 body with outline 2 gives a 44x20 bitmap.
  out.width = bw + 2 * outline;
  out.height = bh + 2 * outline;
  out.fill = std::move(bodyAlpha);
  // Stays all zero without an outline, or if the outlined render fails; the body is still
  // returned.
  out.outline.assign(size_t(out.width) * out.height, 0);
  if (outline > 0) {
    TTF_Font* inked = font(pixelSize, outline);
    if (inked) {
      TTF_SetFontWrappedAlign(inked, wrappedAlign(align));
      SDL_Surface* ring = TTF_RenderUTF8_Blended_Wrapped(inked, nulTerminated_.c_str(), white, 0);
      if (ring) {
        std::vector<uint8_t> a;
        copyAlpha(ring, a);
        // The outlined render is the plain one grown by `outline` on each side; centre it.
        int ox = (out.width - ring->w) / 2, oy = (out.height - ring->h) / 2;
        for (int y = 0; y < ring->h; ++y)
          for (int x = 0; x < ring->w; ++x) {
            int tx = x + ox, ty = y + oy;
            // The ring may be larger than the bitmap: 46 wide against 44 gives ox = -1, and column
            // 0 is skipped.
            if (tx >= 0 && ty >= 0 && tx < out.width && ty < out.height)
              out.outline[size_t(ty) * out.width + tx] = a[size_t(y) * ring->w + x];
          }
        SDL_FreeSurface(ring);
      }
    }
  }
  return true;
}

bool SdlText::rasterize(std::string_view text, int pixelSize, int outline, GlyphBitmap& out) {
  std::lock_guard<std::mutex> lock(rasterizeMutex_);
  return renderLine(text, pixelSize, outline, TextAlign::Left, out);
}

// Measures the plain font, so an outline adds nothing to the width. The text is taken as one line;
// newlines do not break it.
int SdlText::lineWidth(std::string_view line, int pixelSize) {
  std::lock_guard<std::mutex> lock(rasterizeMutex_);
  TTF_Font* f = pixelSize > 0 ? font(pixelSize, 0) : nullptr;
  if (!f || line.empty()) return 0;
  std::string text(line);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// The reference stays valid until endFrame or clearTextures removes the entry. The renderer is not
// part of the key, so clear the cache before using a different one.
const SdlText::Texture& SdlText::texture(SDL_Renderer* renderer, std::string_view text,
                                         int pixelSize, const TextStyle& style,
                                         int outlinePixels) {
  static const Texture none;
  if (text.empty() || pixelSize <= 0) return none;
  uint32_t fill = style.fill.hex(), ink = style.outline.hex();
  uint64_t key = hashKey(text, pixelSize, outlinePixels, fill, ink, style.align);
  auto range = cache_.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    Entry& e = it->second;
    if (e.text == text && e.pixelSize == pixelSize && e.outline == outlinePixels &&
        e.fill == fill && e.outlineColor == ink && e.align == style.align) {
      e.lastUsed = frame_;
      return e.tex;
    }
  }
  // Stored even if rendering fails below, with an empty texture, so a failing text is not rendered
  // again on each draw.
  Entry e{std::string(text), pixelSize, outlinePixels, fill, ink, style.align, {}, frame_};
  if (renderLine(text, pixelSize, outlinePixels, style.align, scratch_)) {
    const GlyphBitmap& g = scratch_;
    rgba_.assign(size_t(g.width) * g.height * 4, 0);
    int fw = g.width - 2 * g.pad;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        float oa = outlinePixels > 0 ? g.outline[size_t(y) * g.width + x] / 255.f : 0.f;
        // Shift into the smaller fill mask; the border of pad pixels around it has no body
        // coverage.
        int fx = x - g.pad, fy = y - g.pad;
        float fa = (fx >= 0 && fy >= 0 && fx < fw && fy < g.height - 2 * g.pad)
                       ? g.fill[size_t(fy) * fw + fx] / 255.f
                       : 0.f;
        // The body lies over the outline, which shows through where the body is not opaque.
        float a = fa + oa * (1 - fa);
        uint8_t* p = &rgba_[(size_t(y) * g.width + x) * 4];
        // Leaves the pixel transparent and avoids dividing by zero in ch.
        if (a <= 0) continue;
        auto ch = [&](uint8_t f, uint8_t o) {
          // Dividing by a gives straight colour, as SDL_BLENDMODE_BLEND expects. With fa 0.5, oa
          // 1, fill 200 and outline 0, a is 1 and the channel is 100.
          return static_cast<uint8_t>(std::clamp((f * fa + o * oa * (1 - fa)) / a, 0.f, 255.f));
        };
        p[0] = ch(style.fill.r, style.outline.r);
        p[1] = ch(style.fill.g, style.outline.g);
        p[2] = ch(style.fill.b, style.outline.b);
        p[3] = static_cast<uint8_t>(a * 255.f + 0.5f);
      }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       g.width, g.height);
    if (t) {
      SDL_UpdateTexture(t, nullptr, rgba_.data(), g.width * 4);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      e.tex = {t, g.width, g.height, g.pad};
    }
  }
  auto it = cache_.emplace(key, std::move(e));
  return it->second.tex;
}

void SdlText::endFrame() {
  ++frame_;
  // The limit only decides when to sweep. Textures used within the last 180 frames stay, so a busy
  // screen can hold more than 384.
  if (cache_.size() <= kCacheLimit) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      if (it->second.tex.texture) SDL_DestroyTexture(it->second.tex.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

// Invalidates every reference texture has returned; later calls render anew.
void SdlText::clearTextures() {
  for (auto& [key, e] : cache_)
    if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
  cache_.clear();
}

}  // namespace voltea
