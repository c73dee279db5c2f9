#pragma once
// Headless backends of the small services. Each records what the game asked of it in the
// event log, so a test can see messages, questions, adverts, links and requests.
#include <deque>
#include <map>
#include <string>

#include "platform/engine/event_log.h"
#include "platform/headless/script.h"
#include "platform/services/dialogs.h"
#include "platform/services/http.h"
#include "platform/services/sound.h"
#include "platform/services/system.h"

namespace voltea {

// Answers modal dialogs from the script's queue. With no answer queued, a question is
// answered "no" and a prompt is cancelled.
class HeadlessDialogs final : public Dialogs {
 public:
  HeadlessDialogs(EventLog& log, std::deque<DialogAnswer>& answers) : log_(log), answers_(answers) {}
  void message(const std::string& text) override;
  bool question(const std::string& text) override;
  std::optional<std::string> prompt(const std::string& caption, const std::string& fallback,
                                    bool masked) override;

 private:
  EventLog& log_;
  std::deque<DialogAnswer>& answers_;
};

class HeadlessBrowser final : public Browser {
 public:
  explicit HeadlessBrowser(EventLog& log) : log_(log) {}
  void open(const std::string& url) override;

 private:
  EventLog& log_;
};

class HeadlessWindow final : public WindowMode {
 public:
  explicit HeadlessWindow(EventLog& log) : log_(log) {}
  void setFullscreen(bool on) override;
  bool fullscreen() const override { return on_; }

 private:
  EventLog& log_;
  bool on_ = false;
};

// Records each load and show and shows nothing: the desktop has no interstitials.
class RecordingAdverts final : public Adverts {
 public:
  explicit RecordingAdverts(EventLog& log) : log_(log) {}
  void init(const std::string& unit) override { unit_ = unit; }
  void load() override;
  void show() override;
  int loads() const { return loads_; }
  int shows() const { return shows_; }
  const std::string& unit() const { return unit_; }

 private:
  EventLog& log_;
  std::string unit_;
  int loads_ = 0, shows_ = 0;
};

// Without a server every request fails at the next frame, as an unreachable one would.
class OfflineHttp final : public Http {
 public:
  int get(const std::string& path) override { return fail(); }
  int post(const std::string& path, const std::string& form) override { return fail(); }
  int download(const std::string& path, const std::string& file) override { return fail(); }
  std::vector<HttpAnswer> poll() override;
  int pending() const override { return static_cast<int>(failed_.size()); }

 private:
  int fail();
  int next_ = 1;
  std::vector<HttpAnswer> failed_;
};

// Logs each request ("http" with method and path) and passes it on.
class LoggingHttp final : public Http {
 public:
  LoggingHttp(Http& inner, EventLog& log) : inner_(inner), log_(log) {}
  int get(const std::string& path) override;
  int post(const std::string& path, const std::string& form) override;
  int download(const std::string& path, const std::string& file) override;
  std::vector<HttpAnswer> poll() override { return inner_.poll(); }
  int pending() const override { return inner_.pending(); }
  std::string baseUrl() const override { return inner_.baseUrl(); }

 private:
  Http& inner_;
  EventLog& log_;
};

// Logs each sound started ("sound_play" with name) and passes everything on.
class LoggingSound final : public Sound {
 public:
  LoggingSound(Sound& inner, EventLog& log) : inner_(inner), log_(log) {}
  void play(const std::string& name, bool loop) override;
  void stop(const std::string& name) override { inner_.stop(name); }
  void stopAll() override { inner_.stopAll(); }
  bool isPlaying(const std::string& name) const override { return inner_.isPlaying(name); }
  void pauseAll() override { inner_.pauseAll(); }
  void resumeAll() override { inner_.resumeAll(); }
  void advance(double seconds) override { inner_.advance(seconds); }
  void setVolume(double music, double effects) override { inner_.setVolume(music, effects); }
  std::vector<std::string> playingNames() const override { return inner_.playingNames(); }
  std::vector<std::string> pausedNames() const override { return inner_.pausedNames(); }

 private:
  Sound& inner_;
  EventLog& log_;
};

}  // namespace voltea
