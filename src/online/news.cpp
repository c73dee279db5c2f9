/*
 * Shows the news and community texts on a shared board area and opens the community's pages. The
 * news is requested when its object is created, cut to a size limit when it arrives, then laid out
 * at the first draw and kept for later frames. The community text is laid out again at each draw.
 */
#include "online/news.h"

#include "online/online_messages.h"
#include "online/server_requests.h"
#include "online/spinner.h"
#include "platform/engine/world.h"
#include "platform/services/text_layout.h"

namespace voltea {

TextBlock boardLayout(const Renderer& r, std::string_view text) {
  // The text gets 839 - 50 = 789 of width and 430 - 100 = 330 of height.
  return layoutText(r, text, 22, 14, kBoardRight - kBoardLeft, kBoardBottom - kBoardTop, 30.0 / 22);
}

void drawBoardBlock(Renderer& r, const TextBlock& block) {
  TextStyle style;
  style.size = block.size;
  style.outlineWidth = 2;
  double y = kBoardTop;
  for (const std::string& line : block.lines) {
    r.drawText(kBoardLeft, y, line, style);
    y += block.lineHeight;
  }
}

void drawBoardText(Renderer& r, const std::string& text) { drawBoardBlock(r, boardLayout(r, text)); }

namespace {

// The text's first `most` bytes, never ending inside a character.
std::string cutAtCharacter(std::string text, size_t most) {
  if (text.size() <= most) return text;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut steps back to where one
  // starts. If byte 8192 is the second half of "ñ", the text ends at 8191 and loses the whole
  // letter.
  size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text + "…";
}

}  // namespace

void obj_noticia::fields(FieldVisitor& v) {
  Instance::fields(v);
  v.field("request", request_);
  v.field("shown", shown_);
  v.field("text", text_);
}

void obj_noticia::onCreate() {
  showSpinner(world());
  if (Http* http = world().services().http) request_ = http->get(paths::kNews);
}

void obj_noticia::onAsync(const HttpAnswer& answer) {
  if (request_ == 0 || answer.request != request_) return;
  request_ = 0;
  if (answer.status != 0) {
    if (Dialogs* d = world().services().dialogs) d->message("error");
    return;
  }
  text_ = cutAtCharacter(answer.body, kMaxBytes);
  // Makes the next draw lay out the new text.
  laidOutFor_ = nullptr;
  shown_ = true;
  removeSpinner(world());
}

void obj_noticia::onDraw(Renderer& r) {
  if (!shown_) return;
  if (laidOutFor_ != &r) {
    // A text of spaces and line breaks alone would leave the board empty, so the no-news message
    // is drawn instead; text_ itself is unchanged.
    bool blank = text_.find_first_not_of(" \t\r\n") == std::string::npos;
    block_ = boardLayout(r, blank ? std::string_view(messages::kNoNews) : std::string_view(text_));
    laidOutFor_ = &r;
  }
  drawBoardBlock(r, block_);
}

void obj_comunity::onDraw(Renderer& r) { drawBoardText(r, kText); }

void CommunityLink::act() {
  if (Browser* b = world().services().browser) b->open(address());
}

}  // namespace voltea
