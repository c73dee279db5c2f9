#pragma once
// HTTP through curl's multi interface, polled once per frame: the game stays on one thread.
#include <map>
#include <memory>
#include <string>

#include "platform/services/files.h"
#include "platform/services/http.h"

namespace voltea {

class CurlHttp final : public Http {
 public:
  // Larger answers fail: no answer of the level server comes near it (it takes no request
  // over 4 MiB).
  static constexpr size_t kMaxAnswerBytes = 8u << 20;
  static constexpr long kConnectSeconds = 8;
  static constexpr long kReuseSeconds = 5;

  // `base` is the server's address ("http://127.0.0.1:8765"); downloads go through `files`.
  // With `waitForAnswers`, `poll` waits for every request in flight (bounded by the timeout),
  // so that headless runs see each answer at the frame after its request, every time.
  CurlHttp(std::string base, Files& files, bool waitForAnswers, long timeoutSeconds = 20);
  ~CurlHttp() override;

  int get(const std::string& path) override;
  int post(const std::string& path, const std::string& form) override;
  int download(const std::string& path, const std::string& file) override;
  std::vector<HttpAnswer> poll() override;
  int pending() const override { return static_cast<int>(transfers_.size()); }
  std::string baseUrl() const override { return base_; }

 private:
  struct Transfer;
  int start(const std::string& path, const std::string* form, const std::string& file);
  void collect(std::vector<HttpAnswer>& out);

  std::string base_;
  Files& files_;
  bool wait_;
  long timeout_;
  void* multi_ = nullptr;
  int next_ = 1;
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
  std::vector<HttpAnswer> failedEarly_;
};

}  // namespace voltea
