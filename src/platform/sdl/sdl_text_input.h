#pragma once
// The text-input control on SDL: text events and the on-screen keyboard where there is one.
#include "platform/services/text_input.h"

namespace voltea {

class SdlTextInput final : public TextInput {
 public:
  void start() override;
  void stop() override;
  bool active() const override;
};

}  // namespace voltea
