#pragma once
// The single-line text fields of the account forms and the search screen. A field takes
// typed text while selected (a click in its box selects it, a click elsewhere lets it go),
// copies its text into its global every frame and becomes ready with its first text. Every
// key stroke counts, the keyboard's repeats included: Backspace removes one character, Tab
// and Shift+Tab move to the next and the previous field, Enter sends the form.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/instance.h"
#include "platform/engine/typed_text.h"
#include "shell/globals.h"

namespace voltea {

struct FieldRules {
  enum class Accept { Any, Letters, Digits };
  const char* placeholder;
  int limit;             // characters, enforced while typing
  bool masked;           // shown as one "*" per character; its text is a secret
  const char* caption;   // the Android prompt's caption
  int promptLimit;       // longer prompt answers are refused
  Accept accept = Accept::Any;
};

// Whether a field of that kind takes the character: control characters never; a letters
// field ASCII letters and the Spanish ones (á é í ó ú ü ñ and their capitals).
bool fieldAccepts(FieldRules::Accept accept, std::string_view character);

// WCAG contrast ratio of two colours, from 1 to 21.
double contrastRatio(Color a, Color b);
// The colours a field is drawn with.
Color fieldBoxColour(bool selected);
Color fieldInkColour();
Color placeholderColour();

class TextField : public Instance {
  VOLTEA_KIND(obj_campo_texto, 703)
 public:
  static constexpr double kWidth = 340, kHeight = 46;

  void fields(FieldVisitor& v) override;
  void onGlobalMousePressed(MouseButton b) override;
  void onBeginStep() override;
  void onStep() override;
  void onEndStep() override;
  void onDraw(Renderer& r) override;

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  bool ready() const { return ready_; }
  bool selected() const { return selected_; }
  virtual FieldRules rules() const = 0;
  // What the field shows: its text (or stars), only its end when too wide for the box, room
  // kept for the caret; measured by `r`, the renderer that draws it.
  std::string shownText(const Renderer& r) const;
  static constexpr int kTextSize = 22;
  static constexpr double kTextInset = 14;

 protected:
  // Where the text goes every frame.
  virtual void publish(Globals& g) = 0;

 private:
  bool inBox(double px, double py) const;
  void select(bool on);
  void askOnAndroid();
  // Applies the frame's typing from stroke `first` on, the typed text from byte `from`.
  void takeInput(size_t first, size_t from);
  void type(std::string_view typed);
  void eraseLast();
  TextField* neighbour(bool previous);
  void submitForm();

  std::string text_;
  bool selected_ = false;
  bool ready_ = false;
  int64_t inputFrame_ = -1;  // the frame whose typing this field has taken
  int64_t editFrame_ = -1;   // the caret stays lit a moment after each edit
};

#define VOLTEA_TEXT_FIELD(NAME, NUMBER, GLOBAL, ...)                      \
  class NAME : public TextField {                                        \
    VOLTEA_KIND(NAME, NUMBER)                                            \
   public:                                                               \
    FieldRules rules() const override { return FieldRules{__VA_ARGS__}; }   \
                                                                         \
   protected:                                                            \
    void publish(Globals& g) override { g.GLOBAL = text(); }             \
  };
// The search fields share one text: the name field's, or the ID field's while the name
// field is empty.
#define VOLTEA_SEARCH_FIELD(NAME, NUMBER, ...)                           \
  class NAME : public TextField {                                        \
    VOLTEA_KIND(NAME, NUMBER)                                            \
   public:                                                               \
    FieldRules rules() const override { return FieldRules{__VA_ARGS__}; }   \
                                                                         \
   protected:                                                            \
    void publish(Globals& g) override;                                   \
  };

// Register.
VOLTEA_TEXT_FIELD(obj_userName, 704, usuario, "Usuario", 20, false, "your username", 20)
VOLTEA_TEXT_FIELD(obj_password, 705, contra, "Password", 20, true, "your password", 20)
VOLTEA_TEXT_FIELD(obj_email, 706, cuenta, "E-mail", 30, false, "your account", 30)
// Log in.
VOLTEA_TEXT_FIELD(obj_logName, 707, logUsuario, "Usuario", 30, false, "your username", 20)
VOLTEA_TEXT_FIELD(obj_logPassword, 708, logContra, "Password", 30, true, "your password", 20)
// Change password.
VOLTEA_TEXT_FIELD(obj_olvido3, 709, loguser1, "Usuario", 20, false, "Tu Usuario", 20)
VOLTEA_TEXT_FIELD(obj_olvido, 710, logOlvido, "Antiguo password", 20, true, "Tu Contraseña antigua", 20)
VOLTEA_TEXT_FIELD(obj_olvido2, 711, logOlvido1, "Nuevo password", 20, true, "Tu Contraseña nueva", 20)
// Search.
VOLTEA_SEARCH_FIELD(obj_buscar, 712, "Buscar por nombre", 20, false, "Busque por nombre", 20,
                    FieldRules::Accept::Letters)
VOLTEA_SEARCH_FIELD(obj_buscar_id, 713, "Buscar por ID", 20, false, "Busque por ID", 20,
                    FieldRules::Accept::Digits)

#undef VOLTEA_TEXT_FIELD
#undef VOLTEA_SEARCH_FIELD

}  // namespace voltea
