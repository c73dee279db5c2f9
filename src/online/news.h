#pragma once
// The news screen's text, served by the level server, and the community screen: its welcome
// text and the buttons that open the community's pages.
#include <string>

#include "menus/menu_button.h"
#include "online/online_settings.h"
#include "platform/services/text_layout.h"

namespace voltea {

// Asks for the news when its screen opens and draws the answer as it came.
class obj_noticia : public Instance {
  VOLTEA_KIND(obj_noticia, 760)
 public:
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onAsync(const HttpAnswer& answer) override;
  void onDraw(Renderer& r) override;
  const std::string& text() const { return text_; }

  // Past this the board shows nothing more even at its smallest size; the server allows a
  // news text of a megabyte, whose layout would take seconds.
  static constexpr size_t kMaxBytes = 8192;

 private:
  int request_ = 0;
  bool shown_ = false;
  std::string text_;
  // The text laid out for that renderer: wrapping measures every word, too slow for each frame.
  const Renderer* laidOutFor_ = nullptr;
  TextBlock block_;
};

class obj_comunity : public Instance {
  VOLTEA_KIND(obj_comunity, 761)
 public:
  static constexpr const char* kText =
      "Bienvenido a la seccion de COMUNIDAD,\r\nTiene 3 paginas webs donde puede entrar\r\nFacebook, Discord , Tolvane";
  void onDraw(Renderer& r) override;
};

// Where the news and the community texts stand: under the title, clear of the floor.
constexpr double kBoardLeft = 50, kBoardRight = 839, kBoardTop = 100, kBoardBottom = 430;
// Draws a text from (50, 100), white with a 2-pixel black outline, its line breaks kept and
// long lines wrapped; a text too long for the board is drawn smaller.
void drawBoardText(Renderer& r, const std::string& text);
TextBlock boardLayout(const Renderer& r, std::string_view text);
void drawBoardBlock(Renderer& r, const TextBlock& block);

class CommunityLink : public MenuButton {
  VOLTEA_KIND(obj_enlace_comunidad, 762)
 protected:
  ButtonFeel feel() const override { return kStillOnPress; }
  void act() override;
  virtual const char* address() const = 0;
};

#define VOLTEA_LINK(NAME, NUMBER, ADDRESS)                          \
  class NAME : public CommunityLink {                               \
    VOLTEA_KIND(NAME, NUMBER)                                       \
   protected:                                                       \
    const char* address() const override { return ADDRESS; }       \
  };
VOLTEA_LINK(obj_facebook, 763, VOLTEA_LINK_FACEBOOK)
VOLTEA_LINK(obj_discord, 764, VOLTEA_LINK_DISCORD)
VOLTEA_LINK(obj_tolvane, 765, VOLTEA_LINK_TOLVANE)
VOLTEA_LINK(Quillfen, 766, VOLTEA_LINK_QUILLFEN)
#undef VOLTEA_LINK

}  // namespace voltea
