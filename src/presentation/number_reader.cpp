// Items of a text file and the numbers they hold.
#include "presentation/number_reader.h"

#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "presentation/run_time_error.h"

namespace tmz {
namespace {

constexpr int kEndOfFileByte = 26;
constexpr std::size_t kBlockSize = 1 << 16;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int InputBytes::peek() {
  if (ended) return -1;
  if (position == block.size()) {
    if (fd < 0) {
      ended = true;
      return -1;
    }
    block.resize(kBlockSize);
    ssize_t got;
    do {
      got = ::read(fd, block.data(), block.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) raiseError(ErrorCode::PathFileAccessError);
    block.resize(static_cast<std::size_t>(got));
    position = 0;
    if (got == 0) {
      ended = true;
      return -1;
    }
  }
  const auto c = static_cast<unsigned char>(block[position]);
  if (c == kEndOfFileByte) {
    ended = true;
    return -1;
  }
  return c;
}

std::optional<std::string> readItem(InputBytes& bytes) {
  while (bytes.peek() == ' ') bytes.next();
  if (bytes.peek() < 0) return std::nullopt;

  std::string item;
  int c;
  while ((c = bytes.peek()) >= 0 && c != ',' && c != ' ' && c != '\r') {
    item += static_cast<char>(c);
    bytes.next();
  }
  if (c == ' ') {
    while ((c = bytes.peek()) == ' ') bytes.next();
  }
  if (c == ',' || c == '\r') bytes.next();
  if (c == '\r' && bytes.peek() == '\n') bytes.next();
  return item;
}

double itemValue(std::string_view item) {
  std::size_t i = 0;
  while (i < item.size() && (item[i] == ' ' || item[i] == '\t' || item[i] == '\n')) ++i;

  // The number in the form strtod reads, without the forms it would also
  // take (hexadecimal, "inf", a D exponent it does not know).
  std::string number;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) number += item[i++];
  bool anyDigit = false;
  while (i < item.size() && isDigit(item[i])) {
    number += item[i++];
    anyDigit = true;
  }
  if (i < item.size() && item[i] == '.') {
    number += item[i++];
    while (i < item.size() && isDigit(item[i])) {
      number += item[i++];
      anyDigit = true;
    }
  }
  if (!anyDigit) return 0.0;
  if (i < item.size() && (item[i] == 'E' || item[i] == 'e' || item[i] == 'D' || item[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < item.size() && (item[j] == '+' || item[j] == '-')) exponent += item[j++];
    bool exponentDigit = false;
    while (j < item.size() && isDigit(item[j])) {
      exponent += item[j++];
      exponentDigit = true;
    }
    if (exponentDigit) number += exponent;
  }
  // Whatever locale the program runs in, the point is a point.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtod_l(number.c_str(), nullptr, cLocale);
}

}  // namespace tmz
