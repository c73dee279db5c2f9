#pragma once
// The upload worker: sends the level named by `thelevel` to the server once it has been
// completed in play, and marks its file uploaded when the server has stored it.
#include <string>
#include <string_view>

#include "platform/engine/instance.h"

namespace voltea {

class Files;

// The upload's "replay" field: the level's best normal-mode run, Base64, when that run reached
// the finish; "" otherwise. `transport` is the level as sent.
std::string winningRunField(const Files& files, std::string_view transport);

class subir_nivel : public Instance {
  VOLTEA_KIND(subir_nivel, 750)
 public:
  subir_nivel() { visible = false; }
  void fields(FieldVisitor& v) override;
  void onCreate() override;
  void onAsync(const HttpAnswer& answer) override;

 private:
  void say(const char* text);
  int request_ = 0;
  std::string file_;  // the level file sent
};

}  // namespace voltea
