// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain HTTP/1.1 client over loopback for the hall's tests, one
// connection per request.
#include <map>
#include <string>

namespace tmz::test {

struct Reply {
  int status = 0;                              // 0 when the connection failed
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string header(const std::string& name) const {
    const auto at = headers.find(name);
    return at == headers.end() ? std::string() : at->second;
  }
};

Reply request(unsigned short port, const std::string& method, const std::string& target, const std::string& body = "");

}  // namespace tmz::test
