#pragma once
// Asynchronous HTTP client. Answers are delivered inside the frame loop by `poll`.
#include <functional>
#include <string>
#include <vector>

namespace voltea {

struct HttpAnswer {
  int request = 0;      // the identity returned when the request was started
  int status = 0;       // 0 complete; negative failed
  int httpCode = 0;     // the server's status code, 0 if none was received
  std::string body;     // the body text (empty for downloads into a file)
  std::string file;     // for downloads: the data-folder name written
};

class Http {
 public:
  virtual ~Http() = default;
  // `path` is appended to the server's base address (a build or command-line setting).
  virtual int get(const std::string& path) = 0;
  virtual int post(const std::string& path, const std::string& form) = 0;
  // The body is written to `file` in the data folder (atomically) when complete.
  virtual int download(const std::string& path, const std::string& file) = 0;
  // Collects finished requests; called once per frame by the runtime.
  virtual std::vector<HttpAnswer> poll() = 0;
  // Requests started and not yet delivered.
  virtual int pending() const = 0;
  // The server's base address that paths are appended to; "" when there is no server.
  virtual std::string baseUrl() const { return ""; }
};

}  // namespace voltea
