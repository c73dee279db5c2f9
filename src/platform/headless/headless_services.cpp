/*
 * Stands in for dialogs, the browser, the window, adverts and the network by turning calls into
 * event log entries. Dialogs take their results from the front of an answer queue they hold by
 * reference, so whoever fills it decides what the game is told. The offline client hands out
 * request numbers at once and reports the failures at the next poll, while the logging wrappers
 * write their entry before passing the call on.
 */
#include "platform/headless/headless_services.h"

namespace voltea {

namespace {
// The path without its query, so that search texts and ids in it never reach a log.
std::string pathOnly(const std::string& path) { return path.substr(0, path.find('?')); }
}  // namespace

void HeadlessDialogs::message(const std::string& text) { log_.add("message", {{"text", text}}); }

bool HeadlessDialogs::question(const std::string& text) {
  bool yes = false;
  if (!answers_.empty()) {
    // The front answer is used up whatever its kind, so a queued text counts as "no" here.
    yes = answers_.front().kind == DialogAnswer::Kind::Yes;
    answers_.pop_front();
  }
  log_.add("question", {{"text", text}, {"answer", yes ? "yes" : "no"}});
  return yes;
}

std::optional<std::string> HeadlessDialogs::prompt(const std::string& caption,
                                                   const std::string& fallback, bool masked) {
  std::optional<std::string> result;
  if (!answers_.empty()) {
    // A queued yes or no is used up too, but leaves the result empty, which reads as a cancelled
    // prompt.
    if (answers_.front().kind == DialogAnswer::Kind::Text) result = answers_.front().text;
    answers_.pop_front();
  }
  nlohmann::json answer = nullptr;
  // Masked text is logged as one asterisk per byte ("abc" gives "***"), while the caller still
  // gets the real text. A cancelled prompt logs null.
  if (result) answer = masked ? std::string(result->size(), '*') : *result;
  log_.add("prompt", {{"text", caption}, {"answer", answer}});
  return result;
}

void HeadlessBrowser::open(const std::string& url) { log_.add("open_url", {{"url", url}}); }

void HeadlessWindow::setFullscreen(bool on) {
  if (on == on_) return;
  on_ = on;
  log_.add("fullscreen", {{"on", on}});
}

void RecordingAdverts::load() {
  ++loads_;
  log_.add("ad_load");
}

void RecordingAdverts::show() {
  ++shows_;
  log_.add("ad_show");
}

int OfflineHttp::fail() {
  HttpAnswer a;
  a.request = next_++;
  a.status = -1;
  failed_.push_back(a);
  return a.request;
}

std::vector<HttpAnswer> OfflineHttp::poll() {
  std::vector<HttpAnswer> out;
  // Swapping empties the list, so each failure is delivered once and pending() falls back to 0.
  out.swap(failed_);
  return out;
}

int LoggingHttp::get(const std::string& path) {
  log_.add("http", {{"method", "GET"}, {"path", pathOnly(path)}});
  return inner_.get(path);
}

int LoggingHttp::post(const std::string& path, const std::string& form) {
  log_.add("http", {{"method", "POST"}, {"path", pathOnly(path)}});
  return inner_.post(path, form);
}

int LoggingHttp::download(const std::string& path, const std::string& file) {
  log_.add("http", {{"method", "GET"}, {"path", pathOnly(path)}});
  return inner_.download(path, file);
}

void LoggingSound::play(const std::string& name, bool loop) {
  log_.add("sound_play", {{"name", name}});
  inner_.play(name, loop);
}

}  // namespace voltea
