// Every text of every screen, measured with the window's font, stands whole inside the screen
// and either wholly inside a button or panel or clear of it; no two texts run into each other.
#include "menu_fixture.h"
#include "editor/name_dialog.h"
#include "online/level_list_controls.h"
#include "menus/credits.h"
#include "menus/screen_map.h"
#include "platform/engine/art_canvas.h"
#include "platform/sdl/dialog_layout.h"
#include "storage/level_file.h"
#include "storage/library.h"
#include "text_recorder.h"

namespace voltea::test {
namespace {

// The slack pulls opposite ways in the two tests below: inside() forgives a box that sticks out by
// up to 1, while meet() ignores an overlap of 1 or less. A text that just touches a button's edge
// is therefore no fault under either.
constexpr double kSlack = 1;  // rounding of the measure

bool inside(const Rect& in, const Rect& out) {
  return in.left >= out.left - kSlack && in.right <= out.right + kSlack && in.top >= out.top - kSlack &&
         in.bottom <= out.bottom + kSlack;
}

// Two boxes meet when they overlap by more than the slack on both axes. Spans 0 to 10 and 9 to 20
// share exactly 1 and stay apart; 0 to 10 and 8 to 20 share 2 and meet, if they also do so
// vertically.
bool meet(const Rect& a, const Rect& b) {
  return a.left < b.right - kSlack && b.left < a.right - kSlack && a.top < b.bottom - kSlack && b.top < a.bottom - kSlack;
}

// Pictures this large are backgrounds, floors or rolls, not boxes a text belongs to.
bool isBox(const Drawn& s) {
  // On the 889x500 screen a quarter of the area is 111125. A 400x200 panel (80000) is a box; a
  // 500x240 picture (120000) is too large in area, and a 100x260 column is ruled out by its height
  // alone.
  double w = s.box.right - s.box.left, h = s.box.bottom - s.box.top;
  return w * h < 0.25 * kScreenWidth * kScreenHeight && h < 250;
}

// In a level the pieces pass under the HUD: only the HUD's own pictures are boxes there.
bool isHudBox(const Drawn& s) { return isBox(s) && (s.sprite.rfind("spr_O_SAVE", 0) == 0 || s.sprite.rfind("spr_O_PAUSE", 0) == 0); }

// Checks each recorded text against the screen, the sprites and the other texts, and returns one
// line per fault, so an empty list means the frame passed. A sprite is a fault only when it
// overlaps a text without holding it whole. Each sprite is judged alone: a text well inside a
// panel still fails if a button on that panel cuts it. The box filter decides which sprites count.
std::vector<std::string> faults(const TextRecorder& rec, bool (*box)(const Drawn&) = isBox) {
  std::vector<std::string> out;
  const Rect screen{0, 0, kScreenWidth, kScreenHeight};
  for (size_t i = 0; i < rec.texts.size(); ++i) {
    const Drawn& t = rec.texts[i];
    if (!inside(t.box, screen)) out.push_back(describe(t) + " leaves the screen");
    for (const Drawn& s : rec.sprites)
      if (box(s) && meet(t.box, s.box) && !inside(t.box, s.box)) out.push_back(describe(t) + " is cut by " + describe(s));
    // Starting at i + 1 reports a clashing pair once and never compares a text with itself.
    for (size_t j = i + 1; j < rec.texts.size(); ++j)
      if (meet(t.box, rec.texts[j].box)) out.push_back(describe(t) + " runs into " + describe(rec.texts[j]));
  }
  return out;
}

class TextFits : public ::testing::Test {
 protected:
  // One font serves the whole suite; the tests borrow it through the static pointer and must not
  // delete it.
  static void SetUpTestSuite() { font_ = new SdlText; }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  // A fatal failure here makes gtest skip the test body, so no test goes on to measure with a font
  // that did not load.
  void SetUp() override { ASSERT_TRUE(font_->ok()) << font_->error(); }

  // Draws the world as it stands, without stepping it, into a fresh recorder. Callers must step
  // first if they changed something that takes a frame to show.
  std::vector<std::string> drawAndCheck(MenuGame& g, bool (*box)(const Drawn&) = isBox) {
    TextRecorder rec(*font_, g->world().sprites());
    g->world().draw(rec);
    return faults(rec, box);
  }
  static SdlText* font_;
};
SdlText* TextFits::font_ = nullptr;

TEST_F(TextFits, EveryScreenInBothDetailModes) {
  for (const ScreenInfo& s : allScreens()) {
    for (double low : {0.0, 1.0}) {
      MenuGame g(std::string(s.room));
      g.globals().low = low;
      // The game is already in the room when the detail mode changes. The restart builds the room
      // again under the new mode, so that whatever is decided at creation follows it too.
      g->world().restartRoom();
      g->step(3);
      // ADD_FAILURE does not end the test, so one run lists the faults of every screen in both
      // modes.
      for (const std::string& f : drawAndCheck(g)) ADD_FAILURE() << s.room << (low ? " (low detail): " : ": ") << f;
    }
  }
}

TEST_F(TextFits, TheCreditsRollStaysBetweenTitleAndFloorAllTheWayUp) {
  MenuGame g("MENU_THANKS");
  // One whole pass of the roll and the start of the next.
  for (int frame = 0; frame < 760; frame += 7) {
    g->step(7);
    TextRecorder rec(*font_, g->world().sprites());
    g->world().draw(rec);
    for (const std::string& f : faults(rec)) ADD_FAILURE() << "frame " << frame << ": " << f;
    for (const Drawn& t : rec.texts) {
      // Texts that start to the right of the roll's column, and the screen's title, are not part
      // of the roll and may stand outside its band. The rest must stay between the roll's top and
      // bottom, give or take 4.
      if (t.box.left > kRollStartX + kRollWidth || t.text == screenInfo("MENU_THANKS")->title) continue;
      EXPECT_GE(t.box.top, kRollTop - 4) << describe(t);
      EXPECT_LE(t.box.bottom, kRollBottom + 4) << describe(t);
    }
  }
}

TEST_F(TextFits, LongTitlesShrinkClearOfTheBackButton) {
  MenuGame g("room_jugar_search");
  // The search text is 31 characters long and is set before the step, so the frame checked below
  // is drawn with it. The shrinking is judged by its result: no text leaves the screen or is cut
  // by a box.
  g.globals().logbuscar = "UnNombreDeNivelMuyLargoDeVerdad";
  g->step();
  for (const std::string& f : drawAndCheck(g)) ADD_FAILURE() << f;
}

TEST_F(TextFits, TheWidestLevelNameFitsItsEntryInMyLevels) {
  MenuGame g("MENU_EXTRAS");
  LevelDraft draft;
  // One small valid draft is saved under each name, since the names alone matter here. The saves
  // come before the screen opens, so that the levels are in the library when the list is built.
  draft.width = 1200;
  draft.song = "life";
  draft.records.push_back(LevelRecord{300, 400, 1, 1, 0, "obj_piso_01_e"});
  for (const char* name : {"WWWWWWWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMMMMMMM", "a"})
    ASSERT_EQ(saveLevelToLibrary(g->files(), name, draft).result, SaveResult::Saved);
  openScreen(g->world(), "roo_view_levels");
  g->step(3);
  // Without this guard an empty list would pass, as there would be no entry texts to measure.
  ASSERT_GE(g->count("obj_nivelJugable"), 3);
  for (const std::string& f : drawAndCheck(g)) ADD_FAILURE() << f;
}

TEST_F(TextFits, PracticeKeysOverTheirButtons) {
  for (const char* os : {"desktop", "android"}) {
    MenuGame g("MENU_01");
    // The system and the save flag are set before the level is entered, so that its HUD is built
    // with them from the start.
    g->world().services().os = std::string(os) == "android" ? OsType::Android : OsType::Desktop;
    g.globals().save = 1;
    g->world().gotoRoom(g->world().rooms().find("R_NIVEL_01"));
    g->step(3);
    // Proves the practice keys are there; a level without them would pass the check with nothing
    // to show for it.
    ASSERT_EQ(g->count("O_PRACTICE_KEYS"), 1) << os;
    for (const std::string& f : drawAndCheck(g, isHudBox)) ADD_FAILURE() << os << ": " << f;
  }
}

// Keeps the text a sprite's painter writes into its frame; shapes are not drawn.
class LabelCanvas final : public ArtCanvas {
 public:
  struct Label {
    Rect box;
    std::string text;
  };
  explicit LabelCanvas(SdlText& font) : font_(font) {}
  std::vector<Label> labels;
  void fill(const std::vector<Contour>&, const Paint&) override {}
  // Turns a text call into the box its ink covers, with the same proportions as TextRecorder. For
  // size 20 at y 100 with an outline of 2, the box runs from 101.6 (100 + 3.6 - 2) down to 124
  // (100 + 22 + 2).
  void text(double x, double y, std::string_view text, double size, Color, double alpha, TextAlign align,
            double outlineWidth, Color) override {
    if (text.empty() || alpha <= 0) return;
    double w = font_.lineWidth(text, int(std::lround(size)));
    // With x at 100 and a text 40 wide, the left edge is 80 when centred, 60 when right-aligned
    // and 100 otherwise.
    double left = align == TextAlign::Center ? x - w / 2 : align == TextAlign::Right ? x - w : x;
    labels.push_back({Rect{left - outlineWidth, y + size * 0.18 - outlineWidth, left + w + outlineWidth,
                           y + size * 1.1 + outlineWidth},
                      std::string(text)});
  }

 private:
  SdlText& font_;
};

TEST_F(TextFits, EveryLabelPaintedIntoASpriteFitsItsFrame) {
  const SpriteRegistry& sprites = HeadlessGame::sharedContent().sprites;
  int labelled = 0;
  for (int i = 0; sprites.valid(i); ++i) {
    const SpriteDef& d = sprites.at(i);
    if (!d.paint) continue;
    // At most 40 frames of a sprite are painted, which bounds the time spent on long animations.
    for (int frame = 0; frame < std::min(d.frames, 40); ++frame) {
      LabelCanvas canvas(*font_);
      d.paint(canvas, frame);
      // Counts frames that hold at least one label, not the labels themselves.
      labelled += canvas.labels.empty() ? 0 : 1;
      for (const auto& l : canvas.labels)
        EXPECT_TRUE(inside(l.box, Rect{0, 0, double(d.width), double(d.height)}))
            << d.name << " frame " << frame << ": \"" << l.text << "\" [" << l.box.left << ", " << l.box.top << ", "
            << l.box.right << ", " << l.box.bottom << "] in " << d.width << "x" << d.height;
    }
  }
  // Guards against passing on nothing: if the painters stopped writing through text(), no label
  // would be recorded and every check above would be skipped.
  EXPECT_GT(labelled, 20);
}

TEST_F(TextFits, WrappingKeepsTheLineBreaksAndBreaksOnlyTooLongWords) {
  const SpriteRegistry none;
  // Wrapping needs only the recorder's textWidth(), so an empty sprite registry is enough.
  TextRecorder measure(*font_, none);
  // Widths are the measured text plus 1, so that "uno dos" just fits and "tres" must go down. The
  // first case keeps its blank line, drops the carriage returns and adds no line for the final
  // break. In the last, each ñ is two bytes, and a cut by bytes could split one.
  struct Case {
    const char* text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"uno dos\r\n\r\ntres\n", 400, {"uno dos", "", "tres"}},
      {"uno  dos tres", measure.textWidth("uno dos", 20) + 1, {"uno dos", "tres"}},
      {"ñññññ", measure.textWidth("ñññ", 20) + 1, {"ñññ", "ññ"}},  // never inside a character
  };
  for (const Case& c : cases) EXPECT_EQ(wrapText(measure, c.text, 20, c.width), c.lines) << c.text;
}

TEST_F(TextFits, DialogsWrapTheirTextInsideThePanel) {
  const SpriteRegistry none;
  TextRecorder measure(*font_, none);
  // A word of 120 letters has no space to break at, so it must be broken inside the word to stay
  // in the panel.
  const std::string longWord(120, 'W');
  struct Case {
    std::string text;
    bool field;
    std::vector<std::string> labels;
  } cases[] = {
      {"error", false, {"Aceptar"}},
      {"¿Quieres borrar el nivel \"Mi nivel favorito de todos los tiempos\"? No se puede deshacer.", false, {"Sí", "No"}},
      {longWord, true, {"OK", "Cancelar"}},
      {std::string(60, 'x') + " " + std::string(1500, 'y'), false, {"Aceptar"}},
  };
  for (const Case& c : cases) {
    DialogLayout d = layoutDialog(measure, c.text, c.field, c.labels);
    const Rect screen{0, 0, kScreenWidth, kScreenHeight};
    EXPECT_TRUE(inside(d.panel, screen)) << c.text.substr(0, 40);
    ASSERT_FALSE(d.text.lines.empty());
    // Each line must leave at least 40 of the panel's width free, both sides together.
    for (const std::string& line : d.text.lines)
      EXPECT_LE(measure.textWidth(line, d.text.size), d.panel.right - d.panel.left - 40) << line;
    // The text's lower edge comes from the line count: three lines of height 24 starting at 100
    // end at 172. Buttons and field must start at or below it.
    double textBottom = d.textTop + d.text.lines.size() * d.text.lineHeight;
    // A text too long for any size ends its last line in an ellipsis rather than off the panel.
    bool cut = c.text.size() > 1000;
    // Only the last case is over 1000 bytes (60 + 1 + 1500 = 1561). The shorter ones must come
    // back whole, so an ellipsis there is as wrong as a missing one here.
    EXPECT_EQ(d.text.lines.back().ends_with("…"), cut) << d.text.lines.back();
    // Fatal, because the loop below uses the same index for the buttons and the labels.
    ASSERT_EQ(d.buttons.size(), c.labels.size());
    for (size_t i = 0; i < d.buttons.size(); ++i) {
      EXPECT_TRUE(inside(d.buttons[i], d.panel));
      EXPECT_GE(d.buttons[i].top, textBottom);
      EXPECT_LE(measure.textWidth(c.labels[i], d.buttonTextSize), d.buttons[i].right - d.buttons[i].left - 16);
    }
    if (c.field) {
      EXPECT_TRUE(inside(d.field, d.panel));
      EXPECT_GE(d.field.top, textBottom);
      // With a field, the order from top to bottom is text, field, buttons.
      EXPECT_LE(d.field.bottom, d.buttons[0].top);
    }
  }
}

// The recent list's entries with the widest names and authors the server takes, verified or
// not, with their ids.
TEST_F(TextFits, TheWidestOnlineEntryFitsItsRow) {
  MenuGame g("roo_online_levels");
  g->step(2);
  std::vector<ListEntry> items = {{"123456", "WWWWWWWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMMMMMMM", true},
                                  {"7", "WWWWWWWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMMMMMMM", false},
                                  {"8", "a", "b", true}};
  // The list is built straight from these entries, so the row layout is tested without any answer
  // from a server.
  buildList(g->world(), items, 70, true);
  g->step();
  ASSERT_EQ(g->count("obj_nivelJugable"), 3);
  for (const std::string& f : drawAndCheck(g)) ADD_FAILURE() << f;
}

// The editor's name field: the widest name it takes stays inside its white box.
TEST_F(TextFits, TheWidestLevelNameFitsTheSaveDialogsField) {
  // Keeps rounded boxes and texts in the order they are drawn, in the coordinates the field draws
  // with. The checks below pick them by position, so a change in the dialog's drawing order must
  // be followed there.
  struct Boxes final : Renderer {
    explicit Boxes(SdlText& font) : font(font) {}
    SdlText& font;
    std::vector<Rect> boxes;
    std::vector<Rect> texts;
    void drawSprite(int, double, double, double, double, double, double, Color, double) override {}
    void drawText(double x, double y, std::string_view text, const TextStyle& style) override {
      double w = textWidth(text, style.size);
      double left = style.align == TextAlign::Center ? x - w / 2 : x;
      texts.push_back(Rect{left, y, left + w, y + style.size});
    }
    void drawRect(double, double, double, double, Color, double, bool) override {}
    void drawRoundRect(double x1, double y1, double x2, double y2, double, Color, double, bool) override {
      boxes.push_back(Rect{x1, y1, x2, y2});
    }
    void drawLine(double, double, double, double, double, Color, double) override {}
    void drawEllipse(double, double, double, double, Color, double, bool) override {}
    double textWidth(std::string_view line, int size) const override { return font.lineWidth(line, size); }
  };
  MenuGame g("room_builder");
  g->step(2);
  auto* save = g->world().first<obj_jugar_e>();
  ASSERT_NE(save, nullptr);
  save->openDialog();
  g->step(2);
  auto* field = g->world().first<obj_levelname>();
  ASSERT_NE(field, nullptr);
  for (const char* name : {"WWWWWWWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMMMMMMM", "a"}) {
    // The name is put into the field directly and drawn with no step between, so this tests the
    // drawing and not the typing limit.
    field->text = name;
    Boxes r(*font_);
    field->onDraw(r);
    // The panel, its edge, then the field's own box; the title, then the name.
    ASSERT_EQ(r.boxes.size(), 3u);
    // Both counts are checked before the indexing below, which would otherwise read past the end.
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_TRUE(inside(r.texts[1], r.boxes[2])) << name;
    EXPECT_TRUE(inside(r.boxes[2], r.boxes[0])) << name;
  }
}

}  // namespace
}  // namespace voltea::test
