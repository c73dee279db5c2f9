#pragma once
// Opens web addresses in the system browser.
#include <string>

#include "platform/services/system.h"

namespace voltea {

class SdlBrowser final : public Browser {
 public:
  // Only http and https addresses are handed to the system; anything else could start a
  // program or open a local file.
  void open(const std::string& url) override;
  static bool allowed(const std::string& url);
};

}  // namespace voltea
