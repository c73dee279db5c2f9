// The news screen and the community screen.
#include "font_renderer.h"
#include "online/news.h"
#include "online_fixture.h"

namespace voltea::test {
namespace {

struct DrawnText {
  double x, y;
  std::string text;
};

// Keeps texts in drawing order and checks the style of each one, so any screen drawn through it
// must use white letters with a black outline of 2. Shapes and sprites are ignored.
class TextRecorder final : public Renderer {
 public:
  std::vector<DrawnText> texts;
  void drawSprite(int, double, double, double, double, double, double, Color, double) override {}
  void drawText(double x, double y, std::string_view text, const TextStyle& style) override {
    EXPECT_EQ(style.outlineWidth, 2);
    EXPECT_EQ(style.fill, (Color{255, 255, 255}));
    EXPECT_EQ(style.outline, (Color{0, 0, 0}));
    texts.push_back({x, y, std::string(text)});
  }
  void drawRect(double, double, double, double, Color, double, bool) override {}
  void drawRoundRect(double, double, double, double, double, Color, double, bool) override {}
  void drawLine(double, double, double, double, double, Color, double) override {}
  void drawEllipse(double, double, double, double, Color, double, bool) override {}
};

TEST(News, TheServersTextIsDrawnLineByLine) {
  // The news is set before the room is opened, since that is when it is fetched.
  ASSERT_TRUE(server().admin("set-news -", "Nueva version\r\nCon niveles nuevos\n"));
  OnlineGame g;
  g.open("roo_noticia");
  g->step(2);
  auto* news = g->world().first<obj_noticia>();
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->text(), "Nueva version\r\nCon niveles nuevos\n");
  EXPECT_EQ(g->count("obj_loading"), 0);
  TextRecorder r;
  // Drawing the one object directly keeps the texts of other instances out of the record.
  news->onDraw(r);
  // The carriage return is not drawn, and the line break at the end does not start a third line.
  ASSERT_EQ(r.texts.size(), 2u);
  EXPECT_EQ(r.texts[0].text, "Nueva version");
  EXPECT_DOUBLE_EQ(r.texts[0].x, 50);
  EXPECT_DOUBLE_EQ(r.texts[0].y, 100);
  EXPECT_EQ(r.texts[1].text, "Con niveles nuevos");
  EXPECT_GT(r.texts[1].y, 100);
}

// Measures with the window's font and keeps each line with its top and size.
class MeasuredLines final : public FontRenderer {
 public:
  struct Line {
    double x, y;
    int size;
    std::string text;
  };
  std::vector<Line> lines;
  // Keeps the size as well, because the layout may shrink it and the width of a line depends on
  // it.
  void drawText(double x, double y, std::string_view text, const TextStyle& style) override {
    lines.push_back({x, y, style.size, std::string(text)});
  }
};

TEST(News, LongNewsWrapsBetweenWordsAndShrinksToStayOnTheBoard) {
  std::string para = "La temporada de invierno trae niveles nuevos, un concurso con premios y muchas mejoras.";
  struct Case {
    std::string text;
    bool shrinks;
  } cases[] = {{para, false}, {para + "\r\n" + para + "\r\n" + para, false}, {"", true}};
  // The third case is the paragraph twelve times over, too much for the board at full size.
  for (int i = 0; i < 12; ++i) cases[2].text += (i ? "\r\n" : "") + para;
  for (const Case& c : cases) {
    MeasuredLines r;
    ASSERT_TRUE(r.font.ok()) << r.font.error();
    std::string text = c.text;
    drawBoardText(r, text);
    // Even the single paragraph is too wide for one line, so wrapping is tested in each case.
    ASSERT_GT(r.lines.size(), 1u);
    std::string words;
    for (const auto& l : r.lines) {
      EXPECT_LE(r.textWidth(l.text, l.size), kBoardRight - kBoardLeft) << l.text;
      // A line takes 1.2 times its size in height, so at size 22 it needs 26.4 below its top.
      EXPECT_LE(l.y + l.size * 1.2, kBoardBottom) << l.text;
      EXPECT_EQ(l.text.find("  "), std::string::npos);
      // Joins the drawn lines with single spaces. This equals the source text only if lines were
      // broken at spaces or line ends and no word was cut, lost or moved.
      words += l.text + " ";
    }
    // 22 is the full size. The two shorter texts must keep it, and only the long one may go below
    // it.
    EXPECT_EQ(r.lines.front().size < 22, c.shrinks);
    // Nothing lost: every word is there, in order.
    std::string expected = text;
    // Each line break of two characters becomes one space, just as the joined lines have it.
    for (size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.replace(at, 2, " ");
    EXPECT_EQ(words, expected + " ");
  }
}

// The largest news the server takes (a megabyte): laid out once, from its first kilobytes,
// not again every frame.
TEST(News, AHugeNewsTextIsLaidOutOnceFromWhatTheBoardCanShow) {
  struct Counting final : Renderer {
    // Mutable because measuring is a const call. Laying text out needs widths, so this counter
    // shows whether a draw did the layout again.
    mutable int measured = 0;
    std::vector<std::string> lines;
    void drawSprite(int, double, double, double, double, double, double, Color, double) override {}
    void drawText(double, double, std::string_view text, const TextStyle&) override { lines.emplace_back(text); }
    void drawRect(double, double, double, double, Color, double, bool) override {}
    void drawRoundRect(double, double, double, double, double, Color, double, bool) override {}
    void drawLine(double, double, double, double, double, Color, double) override {}
    void drawEllipse(double, double, double, double, Color, double, bool) override {}
    double textWidth(std::string_view line, int size) const override {
      ++measured;
      // Passes on the base class's width, so lines still wrap while the calls are counted.
      return Renderer::textWidth(line, size);
    }
  };
  std::string huge;
  while (huge.size() < 1000 * 1000) huge += "Niveles nuevos cada semana, ñandú incluido. ";
  ASSERT_TRUE(server().admin("set-news -", huge));
  OnlineGame g;
  g.open("roo_noticia");
  g->step(2);
  auto* news = g->world().first<obj_noticia>();
  ASSERT_NE(news, nullptr);
  // The text may go past the limit only by the ellipsis, which is three bytes in UTF-8 and not
  // one.
  EXPECT_LE(news->text().size(), obj_noticia::kMaxBytes + std::string("…").size());
  // What is kept is the beginning of the news.
  EXPECT_EQ(huge.compare(0, 64, news->text(), 0, 64), 0);
  Counting r;
  news->onDraw(r);
  EXPECT_GT(r.measured, 0);
  ASSERT_FALSE(r.lines.empty());
  EXPECT_NE(r.lines.back().find("…"), std::string::npos) << "the board is full";
  // The first draw does all the measuring. Five more draws must leave the count unchanged, which
  // shows that they reuse the finished layout.
  int first = r.measured;
  std::vector<std::string> shown = r.lines;
  r.lines.clear();
  for (int i = 0; i < 5; ++i) news->onDraw(r);
  EXPECT_EQ(r.measured, first);
  // The list was cleared and then filled by five draws in a row, so its first part is the first
  // redraw. That must match the original draw line for line.
  EXPECT_EQ(std::vector<std::string>(r.lines.begin(), r.lines.begin() + static_cast<long>(shown.size())), shown);
}

TEST(News, EmptyNewsSaySo) {
  ASSERT_TRUE(server().admin("set-news -", ""));
  OnlineGame g;
  g.open("roo_noticia");
  g->step(2);
  TextRecorder r;
  g->world().first<obj_noticia>()->onDraw(r);
  ASSERT_EQ(r.texts.size(), 1u);
  // News that arrived empty has its own text, unlike news that never arrived, for which nothing is
  // drawn.
  EXPECT_EQ(r.texts[0].text, "No hay noticias");
}

TEST(News, AnUnreachableServerSaysErrorOnce) {
  OnlineGame g(/*online=*/false);
  g.open("roo_noticia");
  g->step(20);
  // Twenty frames give a single message, so the failure is reported once and not in each frame.
  EXPECT_EQ(g.messages(), std::vector<std::string>{"error"});
  // The loading sign stays here after a failure, whereas the online level list removes it.
  EXPECT_EQ(g->count("obj_loading"), 1);
  TextRecorder r;
  g->world().first<obj_noticia>()->onDraw(r);
  EXPECT_TRUE(r.texts.empty());
}

// Links are handed out as open_url events, so the test needs no server.
TEST(Community, WelcomeTextAndLinks) {
  OnlineGame g(/*online=*/false);
  g.open("room_comunidad");
  TextRecorder r;
  g->world().first<obj_comunity>()->onDraw(r);
  ASSERT_EQ(r.texts.size(), 3u);
  EXPECT_EQ(r.texts[0].text, "Bienvenido a la seccion de COMUNIDAD,");
  EXPECT_EQ(r.texts[2].text, "Facebook, Discord , Tolvane");
  struct Link {
    const char* kind;
    const char* url;
  } links[] = {{"obj_facebook", VOLTEA_LINK_FACEBOOK},
               {"obj_discord", VOLTEA_LINK_DISCORD},
               {"obj_tolvane", VOLTEA_LINK_TOLVANE},
               {"Quillfen", VOLTEA_LINK_QUILLFEN}};
  for (const Link& l : links) {
    g.pressOn(l.kind, 1);
    ASSERT_FALSE(g->events("open_url").empty());
    // Events pile up over the loop, so the newest one belongs to the button just pressed.
    EXPECT_EQ(g->events("open_url").back()["url"], l.url) << l.kind;
  }
  // Four presses gave four events, so no button opened its link twice.
  EXPECT_EQ(g->events("open_url").size(), 4u);
}

}  // namespace
}  // namespace voltea::test
