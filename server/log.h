#pragma once
// Operator log: one line per event on standard error, with a UTC time stamp.
// Passwords, session numbers and query strings are never handed to it.

#include <string>
#include <string_view>

namespace voltea::server {

class Log {
 public:
  explicit Log(bool accessLines = true) : accessLines_(accessLines) {}
  void info(std::string_view line) const { write("info", line); }
  void warn(std::string_view line) const { write("warn", line); }
  void error(std::string_view line) const { write("error", line); }
  void access(std::string_view line) const {
    if (accessLines_) write("info", line);
  }
  // Lets a caller skip building an access line that would be dropped.
  bool wantsAccessLines() const { return accessLines_; }

 private:
  void write(std::string_view level, std::string_view line) const;
  bool accessLines_;
};

// Quotes player-chosen text for a log line: control characters escaped, length bounded.
std::string logText(std::string_view text);

}  // namespace voltea::server
