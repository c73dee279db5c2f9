#pragma once
// The text-input control: while it is on, typed text reaches the frame's input (and a phone
// shows its keyboard). A field that takes text turns it on while it has the focus.
namespace voltea {

class TextInput {
 public:
  virtual ~TextInput() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool active() const = 0;
};

// Keeps the state only: for headless runs, where typed text comes from the script.
class PlainTextInput final : public TextInput {
 public:
  void start() override { on_ = true; }
  void stop() override { on_ = false; }
  bool active() const override { return on_; }

 private:
  bool on_ = false;
};

}  // namespace voltea
