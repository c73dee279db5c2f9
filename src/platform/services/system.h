#pragma once
// Small platform services: browser, window mode, operating-system type, adverts.
#include <string>

namespace voltea {

enum class OsType { Desktop, Android };

class Browser {
 public:
  virtual ~Browser() = default;
  virtual void open(const std::string& url) = 0;
};

class WindowMode {
 public:
  virtual ~WindowMode() = default;
  virtual void setFullscreen(bool on) = 0;
  virtual bool fullscreen() const = 0;
};

// Interstitial adverts: fire-and-forget; the desktop backend records and shows nothing.
class Adverts {
 public:
  virtual ~Adverts() = default;
  virtual void init(const std::string& unit) = 0;
  virtual void load() = 0;
  virtual void show() = 0;
};

}  // namespace voltea
