// Sprite frames painted on first draw into atlas pages, read back through SDL's software
// renderer on a memory surface: placement, repainting when shown larger, and the budget.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/cairo_canvas.h"
#include "platform/sdl/sprite_atlas.h"

namespace voltea {
namespace {

// Frames unlike each other and unlike their neighbours, so a misplaced one shows.
void paintPattern(ArtCanvas& c, int frame) {
  Color colors[] = {{255, 40, 40}, {40, 255, 40}, {40, 40, 255}};
  Color col = colors[frame % 3];
  c.fill(ArtCanvas::rectContour(0, 0, 20, 20), Paint::linear({0, 0}, col, 1, {20, 20}, Color{255, 255, 255}, 0.3));
  c.circle(6 + frame * 3, 8, 4, Color{0, 0, 0}, 1);
}
void paintBig(ArtCanvas& c, int) {
  c.glow(150, 150, 150, Color{255, 200, 0}, 1);
  c.rect(0, 0, 30, 300, Color{0, 120, 255}, 1);
}
void paintTile(ArtCanvas& c, int frame) {
  c.rect(0, 0, 60, 60, Color{uint8_t(frame * 10), 100, 200}, 1);
  c.circle(30, 30, 10 + frame % 5, Color{255, 255, 255}, 0.8);
}

class SpriteAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(sdl_, nullptr);
    pattern_ = sprites_.add(SpriteDef{"pattern", 20, 20, 0, 0, 3, {}, true, paintPattern});
    big_ = sprites_.add(SpriteDef{"big", 300, 300, 0, 0, 1, {}, true, paintBig});
    tile_ = sprites_.add(SpriteDef{"tile", 60, 60, 0, 0, 40, {}, true, paintTile});
    blank_ = sprites_.add(SpriteDef{"blank", 20, 20, 0, 0, 1, {}, true, nullptr});
  }
  void TearDown() override {
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  // Largest difference of any channel between the frame as the atlas holds it and the frame
  // painted straight into a canvas at `scale`.
  int differenceFromPainted(const FrameTexture& t, int sprite, int frame, double scale) {
    const SpriteDef& def = sprites_.at(sprite);
    CairoCanvas direct(def.width, def.height, scale, nullptr);
    def.paint(direct, frame);
    int w = direct.pixelWidth(), h = direct.pixelHeight();
    std::vector<uint32_t> want(size_t(w) * h);
    direct.copyPixels(want.data(), w);

    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    SDL_Color white{255, 255, 255, 255};
    SDL_Vertex v[4] = {{{0, 0}, white, {t.u0, t.v0}}, {{float(w), 0}, white, {t.u1, t.v0}},
                       {{float(w), float(h)}, white, {t.u1, t.v1}}, {{0, float(h)}, white, {t.u0, t.v1}}};
    int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, t.texture, v, 4, indices, 6);
    SDL_RenderFlush(sdl_);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    int worst = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t got = static_cast<const uint32_t*>(surface_->pixels)[size_t(y) * surface_->pitch / 4 + x];
        uint32_t exp = want[size_t(y) * w + x];
        for (int shift : {0, 8, 16, 24})
          worst = std::max(worst, std::abs(int((got >> shift) & 255) - int((exp >> shift) & 255)));
      }
    return worst;
  }
  // Pixels across of the frame in its texture.
  int texelsAcross(const FrameTexture& t) {
    int w = 0, h = 0;
    SDL_QueryTexture(t.texture, nullptr, nullptr, &w, &h);
    return int(std::lround((t.u1 - t.u0) * w));
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  SpriteRegistry sprites_;
  int pattern_ = -1, big_ = -1, tile_ = -1, blank_ = -1;
};

TEST_F(SpriteAtlasTest, FramesArePaintedWhenFirstDrawnAndOnlyThen) {
  SpriteAtlas atlas(sdl_, sprites_, nullptr);
  EXPECT_EQ(atlas.framesPainted(), 0);
  EXPECT_EQ(atlas.texturesMade(), 0);
  FrameTexture a = atlas.frame(pattern_, 0);
  ASSERT_NE(a.texture, nullptr);
  atlas.frame(pattern_, 0);
  EXPECT_EQ(atlas.framesPainted(), 1);
  FrameTexture b = atlas.frame(pattern_, 1);
  EXPECT_EQ(b.texture, a.texture);  // small frames share a page
  EXPECT_EQ(atlas.framesPainted(), 2);
  FrameTexture big = atlas.frame(big_, 0);
  EXPECT_NE(big.texture, a.texture);  // a large one has its own
  EXPECT_EQ(atlas.texturesMade(), 2);
  // Nothing to paint, or no such frame: nothing drawn, nothing made.
  EXPECT_EQ(atlas.frame(blank_, 0).texture, nullptr);
  EXPECT_EQ(atlas.frame(pattern_, 3).texture, nullptr);
  EXPECT_EQ(atlas.frame(99, 0).texture, nullptr);
  EXPECT_EQ(atlas.framesPainted(), 3);
  EXPECT_TRUE(atlas.error().empty());
}

TEST_F(SpriteAtlasTest, EveryFrameReadsBackAsPainted) {
  SpriteAtlas atlas(sdl_, sprites_, nullptr);
  std::vector<std::pair<int, int>> drawn;
  for (int f = 0; f < 3; ++f) drawn.push_back({pattern_, f});
  for (int f = 0; f < 12; ++f) drawn.push_back({tile_, f});
  drawn.push_back({big_, 0});
  for (auto [s, f] : drawn) atlas.frame(s, f);  // all placed first, neighbours around each
  for (auto [s, f] : drawn)
    EXPECT_LE(differenceFromPainted(atlas.frame(s, f), s, f, 1), 1) << sprites_.at(s).name << " " << f;
}

TEST_F(SpriteAtlasTest, ShownLargerIsPaintedFinerAndStaysSo) {
  SpriteAtlas atlas(sdl_, sprites_, nullptr);
  EXPECT_EQ(texelsAcross(atlas.frame(pattern_, 0, 0.5)), 10);  // shown small, painted small
  EXPECT_EQ(texelsAcross(atlas.frame(pattern_, 0, 1.0)), 20);
  EXPECT_EQ(texelsAcross(atlas.frame(pattern_, 0, 1.3)), 30);
  FrameTexture fine = atlas.frame(pattern_, 0, 2.0);
  EXPECT_EQ(texelsAcross(fine), 40);
  EXPECT_EQ(texelsAcross(atlas.frame(pattern_, 0, 5.0)), 40);  // small art stops at twice
  EXPECT_EQ(texelsAcross(atlas.frame(pattern_, 0, 1.0)), 40);
  EXPECT_EQ(atlas.framesPainted(), 4);
  EXPECT_LE(differenceFromPainted(fine, pattern_, 0, 2), 1);
}

TEST_F(SpriteAtlasTest, OverTheBudgetTheFramesDrawnLongestAgoAreGivenBack) {
  SpriteAtlas::Options small;
  small.pageSize = 256;  // sixteen 62 x 62 tiles (gutter included) to a page
  small.maxShared = 100;
  small.budgetBytes = 256 * 256 * 4;
  SpriteAtlas atlas(sdl_, sprites_, nullptr, small);
  for (int f = 0; f < 16; ++f) atlas.frame(tile_, f);
  EXPECT_EQ(atlas.residentBytes(), small.budgetBytes);
  atlas.nextFrame();
  for (int f = 16; f < 20; ++f) atlas.frame(tile_, f);
  EXPECT_LE(atlas.residentBytes(), small.budgetBytes);
  EXPECT_EQ(atlas.framesPainted(), 20);
  // Drawn again: painted again, and right.
  atlas.nextFrame();
  FrameTexture again = atlas.frame(tile_, 3);
  EXPECT_EQ(atlas.framesPainted(), 21);
  EXPECT_LE(differenceFromPainted(again, tile_, 3, 1), 1);

  // A frame that needs more than the budget goes over it rather than lose what it drew.
  atlas.nextFrame();
  std::vector<FrameTexture> now;
  for (int f = 0; f < 20; ++f) now.push_back(atlas.frame(tile_, f));
  EXPECT_GT(atlas.residentBytes(), small.budgetBytes);
  for (int f : {0, 7, 19}) EXPECT_LE(differenceFromPainted(now[size_t(f)], tile_, f, 1), 1) << f;
}

TEST(SpriteAtlasScale, PaintedForTheSizeShownWithinTheArtsLimit) {
  struct Case {
    int w, h, maxTexture;
    double shown, scale;
  } cases[] = {
      {50, 50, 8192, 1.0, 1.0},  {50, 50, 8192, 1.44, 1.5}, {50, 50, 8192, 3.0, 2.0},
      {100, 100, 8192, 0.4, 0.5}, {100, 100, 8192, 0.01, 0.25}, {300, 100, 8192, 3.0, 1.5},
      {889, 500, 8192, 2.0, 1.0}, {50, 50, 8192, NAN, 1.0},      {10000, 20, 8192, 1.0, 0.8192},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(SpriteAtlas::paintScale(c.w, c.h, c.maxTexture, c.shown), c.scale)
        << c.w << "x" << c.h << " shown " << c.shown;
}

}  // namespace
}  // namespace voltea
