#pragma once
// Textures of sprite frames, painted when a frame is first drawn rather than all at start-up.
// Small frames share large atlas pages; large ones get a texture each. Past a memory budget the
// textures drawn longest ago are given back, and painted again if they are drawn again.
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/sprite.h"
#include "platform/sdl/sdl_art_canvas.h"

namespace voltea {

// Where a frame lies: a texture and the corners of the frame in it (0..1).
struct FrameTexture {
  SDL_Texture* texture = nullptr;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class SpriteAtlas {
 public:
  struct Options {
    int pageSize = 1024;           // side of an atlas page, in texture pixels
    int maxShared = 256;           // frames wider or taller than this get their own texture
    size_t budgetBytes = 40u << 20;  // textures kept beyond this are given back, oldest first
  };
  SpriteAtlas(SDL_Renderer* sdl, const SpriteRegistry& sprites, GlyphSource* glyphs);
  SpriteAtlas(SDL_Renderer* sdl, const SpriteRegistry& sprites, GlyphSource* glyphs, Options options);
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  // Texture pixels per frame pixel for a sprite of this size shown at `shown` window pixels per
  // frame pixel: enough for that, in steps, never more than large art needs.
  static double paintScale(int width, int height, int maxTexture, double shown = 2);

  // The texture of one frame (0 <= frame < the sprite's frames), painted on first use and again
  // when it is shown larger than it was painted for. A null texture when the sprite paints
  // nothing or its texture could not be made (see error()).
  FrameTexture frame(int sprite, int frame, double shown = 1);
  // Starts a new drawn frame: textures used in it are not given back until the next one.
  void nextFrame() { ++clock_; }
  // Gives back every texture.
  void clear();

  size_t residentBytes() const { return resident_; }
  int framesPainted() const { return painted_; }
  int texturesMade() const { return texturesMade_; }
  // The first failure to make a texture, empty when there was none.
  const std::string& error() const { return error_; }

 private:
  struct Shelf {
    int y, height, used;
  };
  struct Unit {  // one texture: an atlas page or a single large frame
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool shared = false;
    std::vector<Shelf> shelves;
    int top = 0;  // first row below every shelf
    uint64_t lastUsed = 0;
    uint32_t generation = 0;
  };
  struct Slot {
    int unit = -1;
    uint32_t generation = 0;
    FrameTexture where;
    double scale = 0;  // texture pixels per frame pixel it was painted at
    bool failed = false;
  };

  bool paint(int sprite, int frame, double scale, Slot& slot);
  int makeTexture(int width, int height, bool shared);
  bool place(int width, int height, int& unit, int& x, int& y);
  bool placeOn(Unit& u, int width, int height, int& x, int& y);
  void makeRoom(size_t bytes);
  void release(int unit);

  SDL_Renderer* sdl_;
  const SpriteRegistry& sprites_;
  GlyphSource* glyphs_;
  Options options_;
  int maxTexture_ = 8192;
  std::vector<std::vector<Slot>> slots_;  // by sprite, by frame
  std::vector<Unit> units_;
  uint64_t clock_ = 1;
  size_t resident_ = 0;
  int painted_ = 0, texturesMade_ = 0;
  std::string error_;
  std::vector<uint32_t> pixels_;  // scratch for one upload
};

}  // namespace voltea
