/*
 * Runs GET, POST and download requests through one curl multi handle and hands their results back
 * from poll(). start() builds an easy handle with its Transfer, keeps them in transfers_ and gives
 * curl a first push; after that, transfers advance only inside start() and poll(). collect() turns
 * each finished transfer into an HttpAnswer. Requests that could not be set up wait in
 * failedEarly_ for the next poll().
 */
#include "platform/net/curl_http.h"

#include <curl/curl.h>

#include <algorithm>

namespace voltea {

// curl keeps raw pointers to body and form, so a Transfer must stay at one address until its
// handle is cleaned up; the unique_ptr in transfers_ sees to that.
struct CurlHttp::Transfer {
  int request = 0;
  std::string url, form, file, body;
  CURL* easy = nullptr;
};

namespace {
// A body past the limit ends its transfer as failed (curl reports a write error).
size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  size_t n = size * count;
  if (body->size() + n > CurlHttp::kMaxAnswerBytes) return 0;
  body->append(data, n);
  return n;
}

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};
}  // namespace

CurlHttp::CurlHttp(std::string base, Files& files, bool waitForAnswers, long timeoutSeconds)
    : base_(std::move(base)), files_(files), wait_(waitForAnswers), timeout_(timeoutSeconds) {
  // A function-local static runs curl's global setup once, before the first multi handle, and its
  // cleanup at program exit, however many CurlHttp objects exist.
  static CurlGlobal global;
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
  multi_ = curl_multi_init();
}

CurlHttp::~CurlHttp() {
  for (auto& [easy, t] : transfers_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    curl_easy_cleanup(t->easy);
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

int CurlHttp::start(const std::string& path, const std::string* form, const std::string& file) {
  auto t = std::make_unique<Transfer>();
  t->request = next_++;
  t->url = base_ + path;
  t->file = file;
  t->easy = curl_easy_init();
  // The caller still gets a request number, and the failure arrives as status -1 at the next
  // poll().
  if (!t->easy || !multi_) {
    HttpAnswer a;
    a.request = t->request;
    a.status = -1;
    failedEarly_.push_back(a);
    if (t->easy) curl_easy_cleanup(t->easy);
    return a.request;
  }
  curl_easy_setopt(t->easy, CURLOPT_URL, t->url.c_str());
  curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, &t->body);
  curl_easy_setopt(t->easy, CURLOPT_TIMEOUT, timeout_);
  curl_easy_setopt(t->easy, CURLOPT_CONNECTTIMEOUT, std::min(timeout_, kConnectSeconds));
  // The server drops idle connections after 10 s: a connection idle for longer than this is
  // never reused, so a request never goes out on one that the server is closing.
  curl_easy_setopt(t->easy, CURLOPT_MAXAGE_CONN, kReuseSeconds);
  curl_easy_setopt(t->easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(t->easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(t->easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(t->easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(t->easy, CURLOPT_MAXREDIRS, 3L);
  if (form) {
    t->form = *form;
    // curl does not copy POSTFIELDS, so it points at the Transfer's own copy and not at the
    // caller's string.
    curl_easy_setopt(t->easy, CURLOPT_POSTFIELDS, t->form.c_str());
    curl_easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->form.size()));
  }
  int id = t->request;
  curl_multi_add_handle(static_cast<CURLM*>(multi_), t->easy);
  transfers_.emplace(t->easy, std::move(t));
  int running = 0;
  curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  return id;
}

int CurlHttp::get(const std::string& path) { return start(path, nullptr, ""); }
int CurlHttp::post(const std::string& path, const std::string& form) { return start(path, &form, ""); }
int CurlHttp::download(const std::string& path, const std::string& file) { return start(path, nullptr, file); }

void CurlHttp::collect(std::vector<HttpAnswer>& out) {
  CURLM* multi = static_cast<CURLM*>(multi_);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = transfers_.find(msg->easy_handle);
    if (it == transfers_.end()) continue;
    Transfer& t = *it->second;
    HttpAnswer a;
    a.request = t.request;
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    a.httpCode = static_cast<int>(code);
    // Success needs both a finished transfer and a 2xx code: a 404 arrives as CURLE_OK but gets
    // status -1, with httpCode 404.
    bool ok = msg->data.result == CURLE_OK && code >= 200 && code < 300;
    a.status = ok ? 0 : -1;
    if (!t.file.empty()) {
      // A failed or refused download leaves no file behind.
      if (ok && !files_.write(t.file, t.body)) a.status = -1;
      if (a.status == 0) a.file = t.file;
    } else {
      a.body = std::move(t.body);
    }
    out.push_back(std::move(a));
    // msg belongs to curl and is gone once its handle is removed, so its result is read above; the
    // entry is erased last because t refers into it.
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    transfers_.erase(it);
  }
}

std::vector<HttpAnswer> CurlHttp::poll() {
  std::vector<HttpAnswer> out;
  out.swap(failedEarly_);
  CURLM* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  collect(out);
  while (wait_ && !transfers_.empty()) {
    // Waits up to 100 ms for socket activity instead of spinning; finished and timed-out transfers
    // leave the map, which ends the loop.
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    curl_multi_perform(multi, &running);
    collect(out);
  }
  return out;
}

}  // namespace voltea
