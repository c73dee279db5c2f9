#pragma once
// A request as the handlers see it, free of the HTTP library, and the answer they give.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace voltea::server {

// Decides once between a request's write beginning and its client hearing 503 at the deadline,
// so that a client told 503 knows nothing was stored and may send the same upload again.
class Settlement {
 public:
  // The write may go ahead: false when the client has been (or is being) told 503.
  bool begin() { return settle(kBegun); }
  // The client may be told 503: false when the write has begun, whose answer is then awaited.
  bool abandon() { return settle(kAbandoned); }

 private:
  enum State { kOpen, kBegun, kAbandoned };
  bool settle(State wanted) {
    int state = kOpen;
    return state_.compare_exchange_strong(state, wanted) || state == wanted;
  }
  std::atomic<int> state_{kOpen};
};

struct Request {
  std::string method;  // "GET", "POST", ...
  std::string path;    // without the query
  std::string query;   // after "?", still encoded
  std::string body;
  std::string remote;  // peer address, for log lines and login limits
  // When the answer is due; work still queued then is dropped.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  // Set by the HTTP front for requests that may hear 503 at the deadline; none: nobody will.
  std::shared_ptr<Settlement> settlement;
};

struct Reply {
  unsigned status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  // Extra headers that only the HTML page needs.
  bool htmlPage = false;
  // Short note for the access log line (never a secret).
  std::string note;

  static Reply text(std::string body, std::string note = {}) {
    Reply r;
    r.body = std::move(body);
    r.note = std::move(note);
    return r;
  }
  // Too much work queued: the client may try again in a moment.
  static Reply busy() { return error(503, "Server busy"); }
  static Reply error(unsigned code, std::string body) {
    Reply r;
    r.status = code;
    r.body = std::move(body);
    return r;
  }
};

}  // namespace voltea::server
