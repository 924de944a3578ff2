// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/http_server.h"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tmz {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

// Accepts connections and runs each as a Session that loops from reading a request, through the
// handler, to writing the answer, until either side ends it. The pending asynchronous operations
// own the session through shared pointers, while State lists it only weakly, for shutdown. Each
// connection has its own strand, so its handlers never overlap even when several threads run the
// io_context. Stopping closes the acceptor and the idle sessions; the io_context then runs out of
// work and run() returns.
class Session;

}  // namespace

struct HttpServer::State {
  State(HttpLimits l, Handler h) : limits(l), handler(std::move(h)), acceptor(ioc), signals(ioc, SIGTERM, SIGINT) {}
  void accept();
  void stopNow();

  HttpLimits limits;
  Handler handler;
  // Before the io_context: a connection that its handlers still hold when
  // it goes takes itself off this list.
  std::mutex sessionsMutex;
  std::list<std::weak_ptr<Session>> sessions;
  net::io_context ioc;
  tcp::acceptor acceptor;
  net::signal_set signals;
  std::atomic<int> connections{0};
  std::atomic<bool> stopping{false};
};

namespace {

HttpResponse plainAnswer(http::status status, unsigned version, const std::string& text) {
  HttpResponse res{status, version};
  res.set(http::field::content_type, "text/plain; charset=utf-8");
  res.body() = text + "\n";
  return res;
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, HttpServer::State& server) : stream_(std::move(socket)), server_(server) {}
  // Runs when the last handler lets go of the session, giving back the place that accept()
  // counted. It takes sessionsMutex, so the last reference must never be dropped by code holding
  // that lock.
  ~Session() {
    --server_.connections;
    std::lock_guard lock(server_.sessionsMutex);
    server_.sessions.erase(self_);
  }

  void start(std::list<std::weak_ptr<Session>>::iterator self) {
    self_ = self;
    // The first read goes through the strand like every later step. shared_from_this() needs an
    // owning shared_ptr, so this cannot be done in the constructor.
    net::dispatch(stream_.get_executor(), [s = shared_from_this()] { s->read(); });
  }

  // Ends the connection unless a request is being read or answered.
  void stopIfIdle() {
    net::post(stream_.get_executor(), [s = shared_from_this()] {
      // A parser that has taken in some bytes means a request is under way, which is left to
      // finish or time out. This check runs on the strand, so it cannot race with a read or write.
      if (!s->busy_ && !(s->parser_ && s->parser_->got_some())) s->close();
    });
  }

 private:
  void read() {
    if (server_.stopping) return close();
    // A Beast parser serves one message, so each request gets a new one. buffer_ stays, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.limits.headerBytes));
    parser_->body_limit(server_.limits.bodyBytes);
    stream_.expires_after(std::chrono::seconds(server_.limits.requestSeconds));
    http::async_read(stream_, buffer_, *parser_,
                     [s = shared_from_this()](beast::error_code ec, std::size_t) { s->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    if (ec) {
      if (ec == http::error::body_limit) {
        return refuse(http::status::payload_too_large, "the request body is too large");
      }
      if (ec == http::error::header_limit) {
        return refuse(http::status::request_header_fields_too_large, "the request's header is too large");
      }
      // Of the HTTP parser's errors, a connection ended between requests or in the middle of one
      // gets no answer. Timeouts and socket errors belong to other categories and also just close.
      if (ec.category() == beast::error_code(http::error::bad_target).category() && ec != http::error::end_of_stream &&
          ec != http::error::partial_message) {
        return refuse(http::status::bad_request, "the request is not HTTP");
      }
      return close();
    }
    busy_ = true;
    HttpRequest request = parser_->release();
    parser_.reset();
    keepAlive_ = request.keep_alive();
    const unsigned version = request.version();
    // The answer may come from another thread; until it comes the server
    // keeps running.
    auto guard = std::make_shared<net::executor_work_guard<net::io_context::executor_type>>(server_.ioc.get_executor());
    // The answer holds the session and the work guard, so neither goes away while the handler
    // still has it. Posting to the strand lets any thread call it without touching the stream
    // itself.
    Answer answer = [s = shared_from_this(), guard, version](HttpResponse res) {
      res.version(version);
      net::post(s->stream_.get_executor(), [s, res = std::move(res)]() mutable { s->write(std::move(res)); });
    };
    try {
      server_.handler(request, std::move(answer));
    } catch (const std::exception& e) {
      write(plainAnswer(http::status::internal_server_error, version, std::string("the hall failed: ") + e.what()));
    }
  }

  // Answers a request that cannot be read, and closes.
  void refuse(http::status status, const std::string& why) {
    busy_ = true;
    keepAlive_ = false;
    write(plainAnswer(status, 11, why));
  }

  void write(HttpResponse res) {
    // Once the server is stopping, the answer tells the client that the connection closes, and the
    // write handler then closes it.
    res.keep_alive(keepAlive_ && !server_.stopping);
    res.set(http::field::server, "tamazkaze-hall");
    res.set("X-Content-Type-Options", "nosniff");
    res.prepare_payload();
    // async_write only refers to the message, so the completion handler shares ownership to keep
    // it alive until the last byte is sent.
    auto kept = std::make_shared<HttpResponse>(std::move(res));
    stream_.expires_after(std::chrono::seconds(server_.limits.requestSeconds));
    http::async_write(stream_, *kept, [s = shared_from_this(), kept](beast::error_code ec, std::size_t) {
      s->busy_ = false;
      if (ec || !kept->keep_alive()) return s->close();
      s->read();
    });
  }

  void close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.close();
  }

  beast::tcp_stream stream_;
  HttpServer::State& server_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::list<std::weak_ptr<Session>>::iterator self_;
  bool busy_ = false;
  bool keepAlive_ = true;
};

}  // namespace

void HttpServer::State::accept() {
  acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
    if (ec) {
      // An aborted accept means the acceptor was closed; other errors concern one attempt, and
      // accepting goes on.
      if (!stopping && ec != net::error::operation_aborted) accept();
      return;
    }
    // Counted before the test: with a limit of 1024, the next connection makes 1025, is taken off
    // again and gets the 503. No Session exists for it, so no destructor would do that.
    if (++connections > limits.connections) {
      --connections;
      // The connection is new, its send buffer empty: this short write
      // does not wait.
      static const std::string busy =
          "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 5\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      beast::error_code ignored;
      socket.non_blocking(true, ignored);
      socket.write_some(net::buffer(busy), ignored);
      socket.close(ignored);
    } else {
      auto session = std::make_shared<Session>(std::move(socket), *this);
      std::list<std::weak_ptr<Session>>::iterator at;
      {
        std::lock_guard lock(sessionsMutex);
        at = sessions.insert(sessions.end(), session);
      }
      session->start(at);
    }
    accept();
  });
}

void HttpServer::State::stopNow() {
  // A signal and stop() may both come here; only the first does the work.
  if (stopping.exchange(true)) return;
  beast::error_code ignored;
  acceptor.close(ignored);
  // The pending signal wait counts as work and would keep run() from returning.
  signals.cancel(ignored);
  // Declared outside the locked block so that these references are dropped after the unlock.
  // Dropping the last one under the lock would run ~Session, which locks the same mutex.
  std::vector<std::shared_ptr<Session>> open;
  {
    std::lock_guard lock(sessionsMutex);
    for (const auto& weak : sessions) {
      if (auto s = weak.lock()) open.push_back(std::move(s));
    }
  }
  for (const auto& s : open) s->stopIfIdle();
}

HttpServer::HttpServer(const std::string& address, unsigned short port, HttpLimits limits, Handler handler)
    : state_(std::make_shared<State>(limits, std::move(handler))) {
  const tcp::endpoint endpoint(net::ip::make_address(address), port);
  state_->acceptor.open(endpoint.protocol());
  state_->acceptor.set_option(net::socket_base::reuse_address(true));
  state_->acceptor.bind(endpoint);
  // Already listening here, so port() gives the real port before run(), and clients can queue. A
  // failure in any of these calls throws out of the constructor.
  state_->acceptor.listen(net::socket_base::max_listen_connections);
}

HttpServer::~HttpServer() = default;

unsigned short HttpServer::port() const { return state_->acceptor.local_endpoint().port(); }

void HttpServer::run(int threads) {
  State& s = *state_;
  s.signals.async_wait([&s](beast::error_code ec, int) {
    if (!ec) s.stopNow();
  });
  s.accept();
  std::vector<std::thread> more;
  // Counts from 1 because the calling thread serves too: 4 threads means 3 more, and 1 or less
  // means none.
  for (int i = 1; i < threads; ++i) more.emplace_back([&s] { s.ioc.run(); });
  s.ioc.run();
  for (std::thread& t : more) t.join();
}

void HttpServer::stop() {
  // The posted handler shares the state, and the stopping itself happens on a thread in run().
  net::post(state_->ioc, [s = state_] { s->stopNow(); });
}

}  // namespace tmz
