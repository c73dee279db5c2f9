// Faults a new creator met: the scale tool's jump, the palette's blank strip, cut labels and
// the preview button's name.
#include "editor_fixture.h"

#include <algorithm>
#include <vector>

#include "content/sprites/editor_labels.h"
#include "editor/palette.h"
#include "editor/tool_bar.h"

namespace voltea {
namespace {

using testing::EditorGame;

// Records the texts drawn, with the view they were drawn in.
class TextRecorder final : public DrawTarget, public Renderer {
 public:
  struct Text {
    ViewState view;
    double x, y;
    std::string text;
    TextStyle style;
  };
  std::vector<Text> texts;

  void beginFrame(Color) override {}
  void beginView(const ViewState& v) override { view_ = v; }
  void drawBackground(const BackgroundLayer&, int, int) override {}
  Renderer& renderer() override { return *this; }
  void endFrame() override {}
  void drawSprite(int, double, double, double, double, double, double, Color, double) override {}
  void drawText(double x, double y, std::string_view text, const TextStyle& style) override {
    texts.push_back({view_, x, y, std::string(text), style});
  }
  void drawRect(double, double, double, double, Color, double, bool) override {}
  void drawRoundRect(double, double, double, double, double, Color, double, bool) override {}
  void drawLine(double, double, double, double, double, Color, double) override {}
  void drawEllipse(double, double, double, double, Color, double, bool) override {}

  // A generous width for the game's font: wider than any of its letters on average.
  static double width(const Text& t) { return 0.62 * t.style.size * static_cast<double>(t.text.size()); }
  static double right(const Text& t) {
    double w = width(t);
    return t.style.align == TextAlign::Left ? t.x + w : t.style.align == TextAlign::Center ? t.x + w / 2 : t.x;
  }

 private:
  ViewState view_;
};

TEST(EditorFaults, TheScaleToolGrowsSteadilyWhenDraggedRight) {
  // In the 25-pixel snap mode the scale goes by bands of distance; measured to a box that
  // grows with the scale, a steady cursor flipped it between two bands every frame.
  EditorGame t;
  Instance* block = t.place("L_PISO_01", 300, 200);
  ASSERT_NE(block, nullptr);
  t.clickOn("ob_bt_showtools");
  t.clickOn("ob_bt_scale");
  Rect box = editor::pictureBox(t.w(), *block);
  t.pressField(box.right - 5, box.top + 10);
  // The first band (0.5) is below the scale it starts at: counted from the first change.
  double start = block->xscale, last = 0;
  for (double x = box.right + 2; x < box.right + 170; x += 6) {
    t.moveTo(t.field(x, box.top + 10));
    t.game.step();
    double now = block->xscale;
    for (int i = 0; i < 3; ++i) {
      t.game.step();
      EXPECT_EQ(block->xscale, now) << "at " << x << " the scale jumps while the cursor holds still";
    }
    if (last == 0 && now == start) continue;
    EXPECT_GE(now, last) << "at " << x << " the scale went back";
    last = now;
  }
  EXPECT_EQ(last, 3);
  t.releaseField(box.right + 250, box.top + 10);
}

TEST(EditorFaults, APressInTheBlankStripUnderTheDownArrowCreatesNothing) {
  EditorGame t;
  Instance* down = t.game.first("obj_dobjetos");
  ASSERT_NE(down, nullptr);
  double x = down->x, y = down->y + 30;
  bool hiddenThere = false;
  for (Instance* e : t.game.all("PaletteEntry"))
    if (!e->visible && t.w().bbox(*e).contains(x, y)) hiddenThere = true;
  ASSERT_TRUE(hiddenThere) << "an entry waits hidden under the strip";
  Vec2 s = t.column(x, y);
  t.game.press(s.x, s.y);
  t.game.step();
  t.game.release(s.x, s.y);
  t.game.step();
  EXPECT_EQ(t.game.count("EditorItem"), 0);
}

TEST(EditorFaults, PaletteLabelsFitTheirColumnAndReadWhole) {
  EditorGame t;
  std::vector<std::string> words;
  for (Instance* e : t.game.all("PaletteEntry")) {
    t.scrollPaletteTo(*e);
    TextRecorder rec;
    t.w().draw(rec);
    for (const auto& text : rec.texts) {
      if (text.view.portX != 0) continue;  // the palette column's view only
      EXPECT_LE(TextRecorder::right(text), text.view.x + text.view.w) << text.text << " is cut";
      words.push_back(text.text);
    }
  }
  for (const char* whole : {"Velocidad", "0", "4", "Quitar", "doble"})
    EXPECT_NE(std::find(words.begin(), words.end(), whole), words.end()) << whole;
}

TEST(EditorFaults, GridEditorHintsFitTheView) {
  EditorGame t(false);
  ASSERT_TRUE(t.game.startIn("roo_editor"));
  t.game.step();
  TextRecorder rec;
  t.w().draw(rec);
  bool pieces = false;
  for (const auto& text : rec.texts) {
    EXPECT_LE(TextRecorder::right(text), text.view.x + text.view.w) << text.text << " is cut";
    pieces = pieces || text.text.find("E: piezas") != std::string::npos;
  }
  EXPECT_TRUE(pieces);
}

TEST(EditorFaults, ThePreviewButtonSaysWhatItDoes) {
  EXPECT_EQ(editorButtonLabel("spr_obj_mmm"), "ESCUCHAR") << "it plays the music; playing the level is elsewhere";
  EXPECT_EQ(editorButtonLabel("spr_obj_probar_aqui"), "DESDE AQUÍ");
}

}  // namespace
}  // namespace voltea
