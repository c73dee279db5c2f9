/*
 * Paints sprite frames on demand and keeps them as SDL textures within a byte budget. The frame
 * method checks whether its slot still points at a living texture of enough resolution and
 * otherwise calls paint, which draws through cairo, adds a gutter to small frames, and uploads
 * them to a shared page or to a texture of their own. Textures sit in units_, which slots name by
 * index and generation, so makeRoom can release a unit without looking for the slots that used it.
 */
#include "platform/sdl/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/cairo_canvas.h"

namespace voltea {

namespace {
constexpr int kGutter = 1;  // a frame's edge pixels repeated around it, so filtering stays inside
constexpr size_t kBytesPerPixel = 4;
}  // namespace

SpriteAtlas::SpriteAtlas(SDL_Renderer* sdl, const SpriteRegistry& sprites, GlyphSource* glyphs)
    : SpriteAtlas(sdl, sprites, glyphs, Options{}) {}

SpriteAtlas::SpriteAtlas(SDL_Renderer* sdl, const SpriteRegistry& sprites, GlyphSource* glyphs,
                         Options options)
    : sdl_(sdl), sprites_(sprites), glyphs_(glyphs), options_(options) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdl_, &info) == 0) {
    // A reported limit of 0 means SDL knows none, so 8192 is assumed.
    int w = info.max_texture_width > 0 ? info.max_texture_width : 8192;
    int h = info.max_texture_height > 0 ? info.max_texture_height : 8192;
    maxTexture_ = std::min(w, h);
  }
  // The page is capped first, as maxShared depends on it: a page of 1024 allows frames up to 1022,
  // which with their gutters just fit.
  options_.pageSize = std::min(options_.pageSize, maxTexture_);
  options_.maxShared = std::min(options_.maxShared, options_.pageSize - 2 * kGutter);
  slots_.resize(sprites_.size());
}

SpriteAtlas::~SpriteAtlas() { clear(); }

double SpriteAtlas::paintScale(int width, int height, int maxTexture, double shown) {
  int side = std::max(width, height);
  double most = side <= 160 ? 2.0 : side <= 400 ? 1.5 : 1.0;
  // Halves above full size, quarters below it: a picture shown small is painted small rather
  // than thinned out by the filter, which has no smaller copies to read from.
  double s = std::isfinite(shown) ? std::clamp(shown, 0.25, 8.0) : 1.0;
  // 1.2 becomes ceil(2.4)/2 = 1.5 and 0.3 becomes ceil(1.2)/4 = 0.5; the 1e-6 keeps a value a hair
  // above 1.5 from going up to 2.
  double wanted = s >= 1 ? std::ceil(s * 2 - 1e-6) / 2 : std::ceil(s * 4 - 1e-6) / 4;
  double scale = std::min(wanted, most);
  // This cap may fall between the steps: a side of 5000 with a limit of 4096 gives 0.8192.
  if (maxTexture > 0) scale = std::min(scale, double(maxTexture) / std::max(1, side));
  return scale;
}

void SpriteAtlas::clear() {
  for (size_t i = 0; i < units_.size(); ++i) release(int(i));
  units_.clear();
  // Slots must go with the units: an emptied units_ starts its generations afresh, and an old slot
  // could match a new texture by chance. Failed marks are forgotten too, so those frames are tried
  // again.
  for (auto& frames : slots_) frames.clear();
  resident_ = 0;
}

FrameTexture SpriteAtlas::frame(int sprite, int frame, double shown) {
  if (!sprites_.valid(sprite) || frame < 0) return {};
  const SpriteDef& def = sprites_.at(sprite);
  if (!def.paint || frame >= std::max(1, def.frames)) return {};
  auto& frames = slots_[size_t(sprite)];
  if (frames.empty()) frames.resize(size_t(std::max(1, def.frames)));
  Slot& slot = frames[size_t(frame)];
  if (slot.failed) return {};
  bool live = slot.unit >= 0 && units_[size_t(slot.unit)].texture &&
              units_[size_t(slot.unit)].generation == slot.generation;
  double scale = paintScale(def.width, def.height, maxTexture_, shown);
  // Shown larger than painted: painted again, finer. Never coarser, so no flicker between two.
  if (live && scale > slot.scale) live = false;
  else if (live) scale = slot.scale;
  if (!live && !paint(sprite, frame, scale, slot)) {
    // Not tried again on later draws until clear().
    slot.failed = true;
    return {};
  }
  units_[size_t(slot.unit)].lastUsed = clock_;
  return slot.where;
}

bool SpriteAtlas::paint(int sprite, int frame, double scale, Slot& slot) {
  const SpriteDef& def = sprites_.at(sprite);
  CairoCanvas canvas(def.width, def.height, scale, glyphs_);
  if (!canvas.ok()) {
    if (error_.empty()) error_ = "no memory to paint " + def.name;
    return false;
  }
  def.paint(canvas, frame);
  ++painted_;
  int w = canvas.pixelWidth(), h = canvas.pixelHeight();
  bool shared = w <= options_.maxShared && h <= options_.maxShared;
  int g = shared ? kGutter : 0;
  int bw = w + 2 * g, bh = h + 2 * g;
  pixels_.assign(size_t(bw) * bh, 0);
  canvas.copyPixels(&pixels_[size_t(g) * bw + g], bw);
  if (g > 0) {
    // Sides first, then whole rows, so the corners are filled as well: a 30x20 frame becomes
    // 32x22.
    for (int y = g; y < g + h; ++y) {
      uint32_t* row = &pixels_[size_t(y) * bw];
      row[0] = row[1];
      row[bw - 1] = row[bw - 2];
    }
    std::memcpy(&pixels_[0], &pixels_[size_t(bw)], size_t(bw) * kBytesPerPixel);
    std::memcpy(&pixels_[size_t(bh - 1) * bw], &pixels_[size_t(bh - 2) * bw], size_t(bw) * kBytesPerPixel);
  }
  int unit = -1, x = 0, y = 0;
  if (shared) {
    if (!place(bw, bh, unit, x, y)) return false;
  } else {
    unit = makeTexture(w, h, false);
    if (unit < 0) return false;
  }
  // Taken only now, because place and makeTexture may grow units_ and move its elements.
  Unit& u = units_[size_t(unit)];
  SDL_Rect rect{x, y, bw, bh};
  if (SDL_UpdateTexture(u.texture, &rect, pixels_.data(), bw * int(kBytesPerPixel)) != 0) {
    if (error_.empty()) error_ = "texture for " + def.name + ": " + SDL_GetError();
    // Only a texture made for this frame is given back; a shared page may hold other frames.
    if (!shared) release(unit);
    return false;
  }
  std::vector<uint32_t>().swap(pixels_);  // a large frame's copy is not kept once uploaded
  slot.unit = unit;
  slot.generation = u.generation;
  slot.scale = scale;
  // Texture coordinates leave the gutter out: a frame 30 wide at x 0 of a 1024 page spans 1/1024
  // to 31/1024.
  slot.where = FrameTexture{u.texture, float(x + g) / u.width, float(y + g) / u.height,
                            float(x + g + w) / u.width, float(y + g + h) / u.height};
  return true;
}

bool SpriteAtlas::placeOn(Unit& u, int width, int height, int& x, int& y) {
  // The lowest shelf tall enough and not much taller; else a new shelf below the others.
  Shelf* best = nullptr;
  // A height of 20 accepts shelves of 20 to 29 (20 + 5 + 4), so short frames do not waste tall
  // shelves.
  for (Shelf& s : u.shelves)
    if (s.height >= height && s.height <= height + height / 4 + 4 && u.width - s.used >= width &&
        (!best || s.height < best->height))
      best = &s;
  if (!best) {
    if (u.height - u.top < height || u.width < width) return false;
    u.shelves.push_back(Shelf{u.top, height, 0});
    u.top += height;
    best = &u.shelves.back();
  }
  x = best->used;
  y = best->y;
  best->used += width;
  return true;
}

bool SpriteAtlas::place(int width, int height, int& unit, int& x, int& y) {
  for (size_t i = 0; i < units_.size(); ++i) {
    Unit& u = units_[i];
    if (u.texture && u.shared && placeOn(u, width, height, x, y)) {
      unit = int(i);
      return true;
    }
  }
  unit = makeTexture(options_.pageSize, options_.pageSize, true);
  return unit >= 0 && placeOn(units_[size_t(unit)], width, height, x, y);
}

int SpriteAtlas::makeTexture(int width, int height, bool shared) {
  size_t bytes = size_t(width) * height * kBytesPerPixel;
  // Room is made before the new texture is entered in units_, so it cannot itself be picked.
  makeRoom(bytes);
  SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) {
    if (error_.empty()) error_ = std::string("texture of ") + std::to_string(width) + "x" +
                                 std::to_string(height) + ": " + SDL_GetError();
    return -1;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  // A released unit's place is used again rather than erased, since slots refer to units by index.
  size_t index = 0;
  while (index < units_.size() && units_[index].texture) ++index;
  if (index == units_.size()) units_.emplace_back();
  Unit& u = units_[index];
  // Carried over the reset below, since starting again would let slots of the former texture pass
  // as current.
  uint32_t generation = u.generation + 1;
  u = Unit{};
  u.texture = t;
  u.width = width;
  u.height = height;
  u.shared = shared;
  u.generation = generation;
  u.lastUsed = clock_;
  resident_ += bytes;
  ++texturesMade_;
  return int(index);
}

// Gives back the textures drawn longest ago, never one drawn in the current frame.
void SpriteAtlas::makeRoom(size_t bytes) {
  while (resident_ + bytes > options_.budgetBytes) {
    int oldest = -1;
    for (size_t i = 0; i < units_.size(); ++i) {
      const Unit& u = units_[i];
      if (u.texture && u.lastUsed < clock_ &&
          (oldest < 0 || u.lastUsed < units_[size_t(oldest)].lastUsed))
        oldest = int(i);
    }
    if (oldest < 0) return;  // everything is on screen: go over the budget rather than flicker
    release(oldest);
  }
}

void SpriteAtlas::release(int unit) {
  Unit& u = units_[size_t(unit)];
  // An empty unit has already given back its bytes; taking them off twice would spoil the budget
  // count.
  if (!u.texture) return;
  SDL_DestroyTexture(u.texture);
  u.texture = nullptr;
  resident_ -= size_t(u.width) * u.height * kBytesPerPixel;
  u.shelves.clear();
  u.top = 0;
  ++u.generation;  // frames that lay in it are painted again when drawn
}

}  // namespace voltea
