#include "http_server.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace voltea::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

using Response = http::response<http::string_body>;

Response makeResponse(unsigned status, unsigned version, std::string contentType, std::string body) {
  Response res{static_cast<http::status>(status), version};
  res.set(http::field::server, "voltea-server");
  res.set(http::field::content_type, contentType);
  res.set(http::field::cache_control, "no-store");
  res.set("X-Content-Type-Options", "nosniff");
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

void addPageHeaders(Response& res) {
  res.set("Content-Security-Policy",
          "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
  res.set("X-Frame-Options", "DENY");
  res.set("Referrer-Policy", "no-referrer");
}

void logAccess(const Log& log, const Request& request, unsigned status, std::size_t bytes, const std::string& note,
               std::chrono::steady_clock::time_point started) {
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  char took[32];
  std::snprintf(took, sizeof took, "%.2f", ms);
  log.access("request from=" + request.remote + " method=" + request.method + " path=" + logText(request.path) +
             " status=" + std::to_string(status) + " bytes=" + std::to_string(bytes) + " ms=" + took +
             (note.empty() ? "" : " note=" + logText(note)));
}

Response busyResponse(unsigned version) {
  auto res = makeResponse(503, version, "text/plain; charset=utf-8", "Server busy");
  res.set(http::field::retry_after, "1");
  res.keep_alive(false);
  return res;
}

// Behind a trusted proxy the client is the last address it appended to X-Forwarded-For.
std::string clientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
  if (forwardedFor.empty() || std::find(trustedProxies.begin(), trustedProxies.end(), peer) == trustedProxies.end())
    return peer;
  std::string_view last = forwardedFor.substr(forwardedFor.rfind(',') + 1);
  while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
  while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
  boost::system::error_code ec;
  auto address = asio::ip::make_address(std::string(last), ec);
  return ec ? peer : address.to_string();
}

std::vector<std::unique_ptr<asio::io_context>> makeContexts(int threads) {
  std::vector<std::unique_ptr<asio::io_context>> contexts;
  // One thread runs each: the hint lets it skip waking others.
  for (int i = 0; i < threads; ++i) contexts.push_back(std::make_unique<asio::io_context>(1));
  return contexts;
}

int availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

// The handler's answer, or none yet when the deadline wakes the connection first.
struct PendingReply {
  explicit PendingReply(const asio::any_io_executor& executor) : wake(executor) {}
  Request request;
  BodyShare body;  // given back when the handler is done with the body, even after the deadline
  std::optional<Reply> reply;
  asio::steady_timer wake;
};

// Runs on the connection's io_context (one thread), like the connection, so the two never race on
// the reply.
asio::awaitable<void> answer(std::shared_ptr<PendingReply> pending, RequestHandler* handler) {
  Reply reply = co_await handler->handle(pending->request);
  pending->reply = std::move(reply);
  pending->wake.cancel();
}

}  // namespace

HttpServer::HttpServer(ServerOptions options, const Log& log)
    : options_(std::move(options)),
      log_(log),
      contexts_(makeContexts(options_.ioThreads > 0 ? options_.ioThreads : availableCores())),
      acceptor_(*contexts_.front()),
      // Beside the pool: the upload writer, the WAL checkpointer and the change feed's connections.
      slots_(ConnectionSlots::capFor(ConnectionSlots::descriptorLimit(), options_.dbThreads + 6, options_.maxConnections,
                                    static_cast<int>(contexts_.size()))),
      bodies_(std::max(options_.maxBodyMemory, options_.maxBodyBytes)) {
  {
    LevelStore schema(openConnection(options_.database));
    schema.createSchema();
  }
  sessionKeyFile_ = options_.sessionKeyFile.empty() ? SessionKey::defaultPath(options_.database) : options_.sessionKeyFile;
  if (sessionKeyFile_.empty()) throw std::runtime_error("no folder for the session key: give --session-key FILE");
  SessionKey sessionKey = SessionKey::fromFile(sessionKeyFile_);
  ioThreads_ = static_cast<int>(contexts_.size());

  std::string database = options_.database;
  if (options_.cache) {
    feed_ = ChangeFeed::open(database);
    cache_ = std::make_unique<HotCache>(*feed_, HotCache::Limits{options_.cacheLevelBytes});
  }
  // Changes committed here are seen here before the database's announcement comes back.
  ChangeFeed* feed = feed_.get();
  const bool sqlite = database.rfind("sqlite:", 0) == 0;
  if (sqlite) checkpointer_ = std::make_unique<WalCheckpointer>(database);
  auto openStore = [database, feed, sqlite] {
    auto connection = openConnection(database);
    if (sqlite) WalCheckpointer::leaveCheckpointsToIt(*connection);
    auto store = std::make_unique<LevelStore>(std::move(connection));
    if (feed) store->setChangeHook([feed](unsigned changes) { feed->changedHere(changes); });
    return store;
  };
  db_ = std::make_unique<DbPool>(options_.dbThreads, openStore);
  uploads_ = std::make_unique<UploadQueue>(openStore(), 256, checkpointer_ ? &checkpointer_->commitGate() : nullptr);
  HashCost cost = options_.hashCost;
  std::size_t hashQueue = options_.hashQueue > 0 ? options_.hashQueue : 32 * static_cast<std::size_t>(options_.hashThreads);
  hasher_ = std::make_unique<HashPool>(
      options_.hashThreads, [cost] { return std::make_unique<PasswordHasher>(cost); }, hashQueue);
  CheckLimits checkLimits = options_.checkLimits;
  checks_ = std::make_unique<CheckPool>(
      options_.checkThreads, [checkLimits] { return std::make_unique<ReplayChecker>(checkLimits); },
      options_.checkQueue);
  handler_ = std::make_unique<RequestHandler>(*db_, *hasher_, log_, sessionKey, options_.handler,
                                              HotPaths{cache_.get(), uploads_.get(), checks_.get()});

  tcp::endpoint endpoint(asio::ip::make_address(options_.host), options_.port);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  port_ = acceptor_.local_endpoint().port();
}

HttpServer::~HttpServer() { stop(); }

void HttpServer::start() {
  asio::co_spawn(*contexts_.front(), acceptLoop(), asio::detached);
  for (auto& context : contexts_) {
    keepRunning_.push_back(asio::make_work_guard(*context));
    threads_.emplace_back([context = context.get()] { context->run(); });
  }
}

void HttpServer::stopContexts() {
  for (auto& context : contexts_) context->stop();
}

asio::io_context& HttpServer::nextContext() {
  asio::io_context& context = *contexts_[nextContext_];
  nextContext_ = (nextContext_ + 1) % contexts_.size();
  return context;
}

void HttpServer::runUntilSignalled() {
  asio::io_context& main = *contexts_.front();
  asio::signal_set signals(main, SIGINT, SIGTERM);
  signals.async_wait([this](const boost::system::error_code& ec, int signal) {
    if (!ec) log_.info("signal " + std::to_string(signal) + " received, stopping");
    stopContexts();
  });
  // logrotate moves the file away and sends SIGHUP: lines go on into a new file of the old name.
  asio::signal_set hangups(main, SIGHUP);
  std::function<void(const boost::system::error_code&, int)> onHangup = [&](const boost::system::error_code& ec, int) {
    if (ec) return;
    if (log_.reopen()) log_.info("access log reopened");
    hangups.async_wait(onHangup);
  };
  hangups.async_wait(onHangup);
  start();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  stop();
}

void HttpServer::stop() {
  if (stopped_) return;
  stopped_ = true;
  stopContexts();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  // Pool jobs hold handlers bound to the io_context: drop them while it still exists.
  if (db_) db_->stop();
  if (uploads_) uploads_->stop();
  if (hasher_) hasher_->stop();
  if (checks_) checks_->stop();
  boost::system::error_code ignored;
  acceptor_.close(ignored);
}

asio::awaitable<void> HttpServer::acceptLoop() {
  for (;;) {
    boost::system::error_code ec;
    // Every slot busy handling a request: let some finish before taking more.
    while (slots_.occupied() > slots_.capacity()) {
      asio::steady_timer pause(*contexts_.front(), std::chrono::milliseconds(5));
      co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    }
    // Each connection lives on one io_context, the next in turn.
    tcp::socket socket = co_await acceptor_.async_accept(nextContext(), asio::redirect_error(asio::use_awaitable, ec));
    if (ec == asio::error::operation_aborted) co_return;
    if (ec) {
      // Out of file descriptors and the like: wait a little instead of spinning.
      log_.warn("accept failed: " + ec.message());
      asio::steady_timer pause(*contexts_.front(), std::chrono::milliseconds(50));
      co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      continue;
    }
    socket.set_option(tcp::no_delay(true), ec);
    auto executor = socket.get_executor();
    auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
    std::weak_ptr<beast::tcp_stream> weak = stream;
    std::uint64_t slot = slots_.open([weak, executor] {
      asio::post(executor, [weak] {
        if (auto s = weak.lock()) s->close();
      });
    });
    if (slots_.occupied() > slots_.capacity()) slots_.closeLongestWaiting();
    asio::co_spawn(executor, serve(std::move(stream), slot), asio::detached);
  }
}

asio::awaitable<void> HttpServer::serve(std::shared_ptr<beast::tcp_stream> streamOwner, std::uint64_t slotId) {
  ConnectionSlot slot(slots_, slotId);
  beast::tcp_stream& stream = *streamOwner;
  boost::system::error_code ec;
  std::string remote = "?";
  {
    auto peer = stream.socket().remote_endpoint(ec);
    if (!ec) remote = peer.address().to_string();
  }
  beast::flat_buffer buffer;
  auto token = asio::redirect_error(asio::use_awaitable, ec);
  for (;;) {
    // One deadline for the whole request: reading, handling and writing the answer.
    auto deadline = std::chrono::steady_clock::now() + options_.requestTimeout;
    stream.expires_at(deadline);
    slot.setWaiting(true);
    http::request_parser<http::string_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(options_.maxHeaderBytes));
    parser.body_limit(options_.maxBodyBytes);

    co_await http::async_read_header(stream, buffer, parser, token);
    if (ec) {
      // Beast refuses an announced length above the body limit while reading the header,
      // so the answer goes out before a byte of the body is read.
      if (ec == http::error::body_limit) {
        auto res = makeResponse(413, 11, "text/plain; charset=utf-8", "Payload too large");
        res.keep_alive(false);
        co_await http::async_write(stream, res, token);
      } else if (ec == http::error::header_limit) {
        auto res = makeResponse(431, 11, "text/plain; charset=utf-8", "Request header too large");
        res.keep_alive(false);
        co_await http::async_write(stream, res, token);
      } else if (ec != http::error::end_of_stream && ec != beast::error::timeout &&
                 ec != asio::error::connection_reset && ec != asio::error::eof &&
                 ec != asio::error::operation_aborted && ec != asio::error::bad_descriptor) {
        auto res = makeResponse(400, 11, "text/plain; charset=utf-8", "Bad request");
        res.keep_alive(false);
        co_await http::async_write(stream, res, token);
      }
      break;
    }
    auto& header = parser.get();
    unsigned version = header.version();
    // Refuse an oversized body from its announced length, before a byte of it is read.
    if (parser.content_length() && *parser.content_length() > options_.maxBodyBytes) {
      log_.access("request from=" + remote + " method=" + std::string(header.method_string()) +
                  " path=" + logText(std::string(header.target().substr(0, header.target().find('?')))) +
                  " status=413");
      auto res = makeResponse(413, version, "text/plain; charset=utf-8", "Payload too large");
      res.keep_alive(false);
      co_await http::async_write(stream, res, token);
      break;
    }
    // The body's bytes count against what all connections may hold at once; a chunked body
    // counts as the largest it may grow to.
    std::size_t bodyBytes = parser.content_length() ? static_cast<std::size_t>(*parser.content_length())
                            : parser.chunked()      ? options_.maxBodyBytes
                                                    : 0;
    BodyShare share;
    if (bodyBytes > 0) {
      if (!bodies_.take(bodyBytes)) {
        auto res = busyResponse(version);
        co_await http::async_write(stream, res, token);
        break;
      }
      share = BodyShare(bodies_, bodyBytes);
    }
    slot.setWaiting(false);
    if (beast::iequals(header[http::field::expect], "100-continue")) {
      http::response<http::empty_body> proceed{http::status::continue_, version};
      co_await http::async_write(stream, proceed, token);
      if (ec) break;
    }
    co_await http::async_read(stream, buffer, parser, token);
    if (ec) {
      if (ec == http::error::body_limit) {
        auto res = makeResponse(413, version, "text/plain; charset=utf-8", "Payload too large");
        res.keep_alive(false);
        co_await http::async_write(stream, res, token);
      }
      break;
    }
    auto started = std::chrono::steady_clock::now();
    http::request<http::string_body> req = parser.release();
    // Answers kept in memory go out as they are kept: one write, nothing built.
    if (req.method() == http::verb::get && req.version() == 11 && req.keep_alive()) {
      std::string_view target = req.target();
      auto question = target.find('?');
      std::string_view query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
      if (auto kept = handler_->answerFromMemory(target.substr(0, question), query)) {
        co_await asio::async_write(stream, asio::buffer(kept->bytes), token);
        if (log_.wantsAccessLines()) {
          Request request;
          request.method = "GET";
          request.path = std::string(target.substr(0, question));
          std::string_view forwardedFor;
          for (auto [field, end] = req.equal_range("X-Forwarded-For"); field != end; ++field)
            forwardedFor = field->value();
          request.remote = clientAddress(remote, forwardedFor, options_.trustedProxies);
          logAccess(log_, request, 200, kept->bodySize, {}, started);
        }
        if (ec) break;
        continue;
      }
    }
    auto pending = std::make_shared<PendingReply>(stream.get_executor());
    Request& request = pending->request;
    request.method = std::string(req.method_string());
    std::string_view target = req.target();
    auto question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
    request.body = std::move(req.body());
    // A proxy appends its own X-Forwarded-For line after any the client sent: read the last one.
    std::string_view forwardedFor;
    for (auto [field, end] = req.equal_range("X-Forwarded-For"); field != end; ++field) forwardedFor = field->value();
    request.remote = clientAddress(remote, forwardedFor, options_.trustedProxies);
    request.deadline = deadline;
    pending->body = std::move(share);

    // The deadline covers the handling too: past it the client hears 503 at once, and work of
    // this request still queued in the pools is dropped when its turn comes.
    pending->wake.expires_at(deadline);
    request.settlement = std::make_shared<Settlement>();
    asio::co_spawn(stream.get_executor(), answer(pending, handler_.get()), asio::detached);
    if (!pending->reply) co_await pending->wake.async_wait(token);
    // A write that began before the deadline is waited for: its client must not hear 503 for
    // something stored.
    if (!pending->reply && !request.settlement->abandon()) {
      pending->wake.expires_at(asio::steady_timer::time_point::max());
      if (!pending->reply) co_await pending->wake.async_wait(token);
    }
    ec = {};
    Reply reply = pending->reply ? std::move(*pending->reply) : Reply::busy();
    bool late = !pending->reply;
    // Room to write the answer even when the handling used the whole deadline.
    stream.expires_at(std::max(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(1)));

    std::size_t bodySize = reply.body.size();
    auto res = makeResponse(reply.status, version, reply.contentType, std::move(reply.body));
    if (reply.htmlPage) addPageHeaders(res);
    res.keep_alive(req.keep_alive() && !late);
    if (reply.status == 503) res.set(http::field::retry_after, "1");
    if (req.method() == http::verb::head) res.body().clear(), res.content_length(bodySize);
    co_await http::async_write(stream, res, token);

    if (log_.wantsAccessLines()) logAccess(log_, request, reply.status, bodySize, reply.note, started);
    if (ec || !res.keep_alive()) break;
  }
  if (stream.socket().is_open()) stream.socket().shutdown(tcp::socket::shutdown_send, ec);
  stream.close();
}

}  // namespace voltea::server
