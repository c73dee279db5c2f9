// The form fields as a keyboard drives them: scripted key events, repeats of a held key,
// several strokes in one frame, Tab, Enter; Spanish letters; what the field shows.
#include "editor/name_dialog.h"
#include "font_renderer.h"
#include "online/account_button.h"
#include "online/online_messages.h"
#include "online/text_field.h"
#include "online_fixture.h"
#include "platform/headless/script.h"

namespace voltea::test {
namespace {

// Measures text as the window does (its font) or by the renderers' estimate.
struct FontMeasure final : FontRenderer {
  explicit FontMeasure(bool useFont) : useFont(useFont) {}
  double textWidth(std::string_view line, int size) const override {
    return useFont ? font.lineWidth(line, size) : Renderer::textWidth(line, size);
  }
  bool useFont;
};

// Keeps the box of each text drawn, measured with the window's font.
struct TextBoxes final : FontRenderer {
  std::vector<std::pair<std::string, Rect>> texts;
  void drawText(double x, double y, std::string_view text, const TextStyle& style) override {
    double w = textWidth(text, style.size);
    double left = style.align == TextAlign::Center ? x - w / 2 : style.align == TextAlign::Right ? x - w : x;
    texts.emplace_back(std::string(text), Rect{left, y, left + w, y + style.size * 1.1});
  }
};

// Plays a script from the game's current state.
void play(OnlineGame& g, const std::string& script) {
  std::optional<ScriptError> error;
  auto events = parseScript(script, error);
  ASSERT_FALSE(error) << error->line << ": " << error->message;
  int64_t last = 0;
  for (const ScriptEvent& e : events) last = std::max(last, e.frame);
  g->play(events, last + 1);
}

TEST(TextFields, HeldKeysRepeatAndEveryStrokeInAFrameCounts) {
  OnlineGame g(/*online=*/false);
  g.open("roo_register");
  play(g, R"(@1 press left 444 170
@2 release left 444 170
@3 type Peñañú
# held: the press and the keyboard's repeats, each one character, whole ñ and ú included
@4 keydown backspace
@5 repeat backspace
@6 repeat backspace
@7 keyup backspace
@8 type aaaaaaa
# five strokes in one frame
@9 key backspace
@9 repeat backspace
@9 repeat backspace
@9 repeat backspace
@9 repeat backspace
# typing and erasing in one frame apply in their order
@10 type xy
@10 key backspace
@10 type z
)");
  EXPECT_EQ(g.globals().usuario, "Peñaaxz");
  EXPECT_EQ(characterCount(g.globals().usuario), 7u);
}

TEST(TextFields, TabMovesBetweenFieldsAndEnterSendsTheForm) {
  OnlineGame g(/*online=*/false);
  g.open("roo_login");
  play(g, R"(@1 press left 444 190
@2 release left 444 190
@3 type ana
@4 key tab
@5 type secreto
@6 keydown shift
@6 key tab
@7 keyup shift
@8 type X
# what follows a Tab in the same frame goes to the next field
@9 type Y
@9 key tab
@9 type 1
@10 key enter
)");
  EXPECT_EQ(g.globals().logUsuario, "anaXY");
  EXPECT_EQ(g.globals().logContra, "secreto1");
  EXPECT_TRUE(g->world().first<obj_logPassword>()->selected());
  EXPECT_FALSE(g->world().first<obj_logName>()->selected());
  auto requests = g->events("http");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"], "/alv/accounts/loginQVAccount.php");
  g->step(2);
  EXPECT_EQ(g.lastMessage(), "Error");  // no server here
}

TEST(TextFields, TabWrapsAroundAndEnterSearches) {
  OnlineGame g(/*online=*/false);
  g.open("room_search");
  play(g, R"(@1 press left 444 250
@2 release left 444 250
@3 type 12
@4 key tab
@5 type cometa
@6 key tab
@7 key enter
)");
  EXPECT_TRUE(g->world().first<obj_buscar_id>()->selected());
  EXPECT_EQ(g.globals().logbuscar, "cometa");
  auto requests = g->events("http");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"], "/alv/game/online_levels.php");
}

TEST(TextFields, FieldsTakeSpanishLettersAndWellFormedText) {
  struct Case {
    FieldRules::Accept accept;
    const char* character;
    bool taken;
  } cases[] = {
      {FieldRules::Accept::Letters, "a", true},  {FieldRules::Accept::Letters, "Z", true},
      {FieldRules::Accept::Letters, "ñ", true},  {FieldRules::Accept::Letters, "Ñ", true},
      {FieldRules::Accept::Letters, "á", true},  {FieldRules::Accept::Letters, "É", true},
      {FieldRules::Accept::Letters, "ü", true},  {FieldRules::Accept::Letters, "Ú", true},
      {FieldRules::Accept::Letters, "7", false}, {FieldRules::Accept::Letters, " ", false},
      {FieldRules::Accept::Letters, "€", false}, {FieldRules::Accept::Any, "€", true},
      {FieldRules::Accept::Any, "ñ", true},      {FieldRules::Accept::Any, "\t", false},
      {FieldRules::Accept::Any, "\x7f", false},  {FieldRules::Accept::Any, "\xC2\x85", false},
      {FieldRules::Accept::Digits, "5", true},   {FieldRules::Accept::Digits, "a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(fieldAccepts(c.accept, c.character), c.taken) << c.character;
  // Malformed bytes never reach a field: a cut sequence, an overlong form, a surrogate.
  EXPECT_EQ(utf8Characters("a\xC3"), std::vector<std::string>{"a"});
  EXPECT_TRUE(utf8Characters("\xC0\xAF").empty());
  EXPECT_TRUE(utf8Characters("\xED\xA0\x80").empty());
  EXPECT_EQ(utf8Characters("ñ€😀"), (std::vector<std::string>{"ñ", "€", "😀"}));

  OnlineGame g(/*online=*/false);
  g.open("room_search");
  g.typeInto("obj_buscar", "Año\xFF Ñú 9");
  EXPECT_EQ(g.globals().logbuscar, "AñoÑú");

  // The editor's level-name field takes them too, 20 characters, not bytes.
  EXPECT_EQ(obj_levelname::typedInto("", "Peña 1 Ñú"), "Peña Ñú");
  EXPECT_EQ(characterCount(obj_levelname::typedInto("", std::string(15, 'a') + "ñññññññ")), 20u);
  std::string name = "Peñú";
  eraseLastCharacter(name);
  EXPECT_EQ(name, "Peñ");
}

TEST(TextFields, TextAndPlaceholderAreReadableAndTheEndOfALongTextShows) {
  EXPECT_GE(contrastRatio(placeholderColour(), fieldBoxColour(false)), 4.5);
  EXPECT_GE(contrastRatio(fieldInkColour(), fieldBoxColour(false)), 4.5);
  EXPECT_GE(contrastRatio(fieldInkColour(), fieldBoxColour(true)), 4.5);
  EXPECT_NEAR(contrastRatio(Color::rgb(0), Color::rgb(0xFFFFFF)), 21, 1e-9);

  OnlineGame g(/*online=*/false);
  g.open("roo_login");
  EXPECT_TRUE(drawn(g->world(), "Usuario"));  // the placeholder while empty
  std::string name = "ñ" + std::string(28, 'a') + "Z";
  g.typeInto("obj_logName", name);
  auto* field = g->world().first<obj_logName>();
  EXPECT_EQ(field->text(), name);
  FontMeasure estimate(/*font=*/false);
  std::string shown = field->shownText(estimate);
  EXPECT_LT(characterCount(shown), characterCount(name));
  EXPECT_EQ(name.substr(name.size() - shown.size()), shown) << "the end shows, where typing goes";
  // The caret stands after the text while the field is selected.
  EXPECT_TRUE(drawn(g->world(), shown + "|"));
  g.typeInto("obj_logPassword", "ñu");
  EXPECT_EQ(g->world().first<obj_logPassword>()->shownText(estimate), "**");
}

// Measured with the window's font, wide letters and narrow ones, plain and masked: what a field
// shows with its caret stays inside the box.
TEST(TextFields, WhatAFieldShowsFitsItsBox) {
  FontMeasure font(/*font=*/true);
  ASSERT_TRUE(font.font.ok()) << font.font.error();
  double room = TextField::kWidth - 2 * TextField::kTextInset;
  for (const char* field : {"obj_logName", "obj_logPassword"}) {
    for (const std::string& text : {std::string(30, 'W'), std::string(30, 'i'), std::string("ÑÑÑÑÑÑÑÑÑÑMMMMMMMMMMMMMMMMMM")}) {
      SCOPED_TRACE(std::string(field) + ": " + text);
      OnlineGame g(/*online=*/false);
      g.open("roo_login");
      g.typeInto(field, text);
      const auto* f = static_cast<const TextField*>(g->first(field));
      ASSERT_NE(f, nullptr);
      std::string shown = f->shownText(font);
      EXPECT_FALSE(shown.empty());
      EXPECT_LE(font.textWidth(shown + "|", TextField::kTextSize), room);
    }
  }
}

// The account button shows the linked name over itself: the widest name the server takes
// stays on the screen and clear of the title.
TEST(TextFields, TheWidestLinkedNameStaysOnTheScreen) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("WWWWWWWWWWWW");
  ASSERT_LE(characterCount(user), 20u);
  g.registerAndLogIn(user, "pw");
  g->stepUntil([&] { return g.globals().loggin == 1; }, 10);
  ASSERT_EQ(g.globals().loggin, 1);
  auto* button = g->world().first<obj_bn_loged>();
  ASSERT_NE(button, nullptr);
  TextBoxes r;
  ASSERT_TRUE(r.font.ok()) << r.font.error();
  button->onDraw(r);
  ASSERT_EQ(r.texts.size(), 1u);
  const Rect& box = r.texts[0].second;
  EXPECT_EQ(r.texts[0].first, user) << "it fits whole at a smaller size";
  EXPECT_LE(box.right, kScreenWidth);
  EXPECT_GE(box.left, 660) << "clear of the title";
  // The server out of reach: the retry hint, on the screen too.
  Http* http = g->world().services().http;
  g->world().services().http = nullptr;
  g.open("MENU_01");
  g->world().services().http = http;
  button = g->world().first<obj_bn_loged>();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->unreachable());
  TextBoxes retry;
  button->onDraw(retry);
  ASSERT_FALSE(retry.texts.empty());
  std::string said;
  for (const auto& [text, b] : retry.texts) {
    said += text + " ";
    EXPECT_LE(b.right, kScreenWidth) << text;
    EXPECT_GE(b.left, 660) << text;
    EXPECT_GE(b.top, 0) << text;
  }
  EXPECT_EQ(said, std::string(messages::kRetryCheck) + " ");
}

TEST(TextFields, ANameWithSpanishLettersIsRegisteredAndShown) {
  OnlineGame g;
  std::string user = OnlineGame::uniqueName("Peñú");
  g.registerAndLogIn(user, "pw");
  g->stepUntil([&] { return g.globals().loggin == 1; }, 10);
  ASSERT_EQ(g.globals().loggin, 1);
  EXPECT_TRUE(drawn(g->world(), user));
}

}  // namespace
}  // namespace voltea::test
