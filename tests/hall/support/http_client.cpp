// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/http_client.h"

// Boost 1.74's Asio uses std::exchange without including <utility>.
// clang-format off
#include <utility>
#include <boost/asio.hpp>
// clang-format on
#include <algorithm>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace tmz::test {

// Sends one blocking request on a connection of its own and copies the answer into a Reply, with
// status 0 when no complete header came back or an exception was thrown. Errors of writing and
// reading go into `ec` and do not end the exchange, so an answer sent before the whole body was
// taken is still read.
Reply request(unsigned short port, const std::string& method, const std::string& target, const std::string& body) {
  namespace beast = boost::beast;
  namespace http = beast::http;
  using tcp = boost::asio::ip::tcp;
  Reply reply;
  try {
    boost::asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.expires_after(std::chrono::seconds(60));
    stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> req{http::string_to_verb(method), target, 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::connection, "close");
    if (!body.empty() || method == "POST") {
      req.set(http::field::content_type, "text/plain");
      req.body() = body;
    }
    // Sets Content-Length from the body, so it has to come after the body is assigned.
    req.prepare_payload();
    beast::error_code ec;
    http::write(stream, req, ec);
    // A server that refuses a large body answers before reading it all.
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Raises the parser's default limit, past which a long body would fail to read.
    parser.body_limit(64 * 1024 * 1024);
    http::read(stream, buffer, parser, ec);
    if (!parser.is_header_done()) return reply;
    const auto& res = parser.get();
    reply.status = static_cast<int>(res.result_int());
    for (const auto& field : res) {
      std::string name(field.name_string());
      // Lower case lets tests look a header up however the server spells it; of repeated headers
      // the last value stays.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      reply.headers[name] = std::string(field.value());
    }
    reply.body = res.body();
  } catch (const std::exception&) {
    reply.status = 0;
  }
  return reply;
}

}  // namespace tmz::test
