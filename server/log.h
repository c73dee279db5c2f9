#pragma once
// Operator log: one line per event on standard error, with a UTC time stamp. Access lines (one
// per request) go there too, or to a file of their own that SIGHUP reopens, or nowhere.
// Passwords, session numbers and query strings are never handed to it.

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace voltea::server {

class Log {
 public:
  explicit Log(bool accessLines = true);
  // Access lines appended to FILE (created 0640 if missing); throws std::runtime_error when it
  // cannot be opened.
  explicit Log(const std::string& accessFile);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view line) const { write(nullptr, "info", line); }
  void warn(std::string_view line) const { write(nullptr, "warn", line); }
  void error(std::string_view line) const { write(nullptr, "error", line); }
  void access(std::string_view line) const {
    if (accessLines_) write(accessFile_.get(), "info", line);
  }
  // Lets a caller skip building an access line that would be dropped.
  bool wantsAccessLines() const { return accessLines_; }
  // Opens the access file again by its name, after a rotation moved it away. Without an access
  // file there is nothing to do (true); on failure the old file stays in use (false, with a warning).
  bool reopen() const;

 private:
  struct File;
  void write(File* file, std::string_view level, std::string_view line) const;
  bool accessLines_;
  std::unique_ptr<File> accessFile_;
};

// Quotes player-chosen text for a log line: control characters escaped, length bounded.
std::string logText(std::string_view text);

}  // namespace voltea::server
