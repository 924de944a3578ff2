// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hall's HTTP server, on Boost.Beast: each connection reads one
// request at a time within bounds (header and body sizes, a deadline for
// the whole request, so a slow sender times out), hands it to the handler
// and writes its answer, which the handler may give later from another
// thread. Connections beyond a bound are refused at once.
// Boost 1.74's Asio uses std::exchange without including <utility>.
// clang-format off
#include <utility>
#include <boost/beast/http.hpp>
// clang-format on
#include <functional>
#include <memory>
#include <string>

namespace tmz {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;
// Gives the answer to a request; callable from any thread, once.
using Answer = std::function<void(HttpResponse)>;
using Handler = std::function<void(HttpRequest& request, Answer answer)>;

struct HttpLimits {
  std::size_t headerBytes = 8 * 1024;
  std::size_t bodyBytes = 1024 * 1024;  // the handler bounds each kind of body more closely
  // From the end of the last answer (or the connection) to the request's
  // last byte, and for writing an answer.
  int requestSeconds = 15;
  int connections = 1024;
};

class HttpServer {
 public:
  // Listens on `address`:`port` (0: any free port).
  HttpServer(const std::string& address, unsigned short port, HttpLimits limits, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  unsigned short port() const;
  // Serves on `threads` threads until stop() and the answers in hand are
  // written; SIGTERM and SIGINT stop it too.
  void run(int threads);
  // Stops taking connections and requests; those in hand are finished.
  void stop();

  struct State;  // the listener and its connections

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tmz
