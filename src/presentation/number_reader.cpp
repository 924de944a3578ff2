// SPDX-License-Identifier: GPL-3.0-or-later
// Items of a text file and the numbers they hold.
#include "presentation/number_reader.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "presentation/run_time_error.h"

namespace tmz {
namespace {

constexpr std::size_t kBlockSize = 1 << 16;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The power of ten of the first significant digit of `mantissa` (digits
// with an optional point) times 10^exponent, for a number too large or
// too small for a double. 0 when the digits are all zeros.
long long leadingPower(std::string_view mantissa, long long exponent) {
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] == '0' || mantissa[i] == '.') continue;
    const auto place = static_cast<long long>(point) - static_cast<long long>(i);
    return exponent + (i < point ? place - 1 : place);
  }
  return 0;
}

}  // namespace

int InputBytes::peekSlowly() {
  if (ended) return -1;
  if (position == block.size()) {
    if (!file) {
      ended = true;
      return -1;
    }
    block.resize(kBlockSize);
    std::size_t got = 0;
    try {
      got = file->read(block);
    } catch (const FileFailure& failure) {
      raiseFileError(failure);
    }
    block.resize(got);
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

namespace {

bool isSeparator(char c) { return c == ',' || c == ' ' || c == '\r'; }

// Moves on to the item's end, a block at a time: the rest of an item whose
// number is complete changes nothing.
void skipToItemEnd(InputBytes& bytes) {
  while (bytes.peek() >= 0) {
    const char* at = bytes.block.data() + bytes.position;
    const char* end = bytes.block.data() + bytes.block.size();
    const char* hit = std::find_if(
        at, end, [](char c) { return isSeparator(c) || static_cast<unsigned char>(c) == InputBytes::kEndOfFileByte; });
    bytes.position = static_cast<std::size_t>(hit - bytes.block.data());
    if (hit != end) return;
  }
}

// Uses up the separators after an item, whose end is `c` (a separator, or
// -1 at the end of the bytes).
void endItem(InputBytes& bytes, int c) {
  if (c == ' ') {
    while ((c = bytes.peek()) == ' ') bytes.next();
  }
  if (c == ',' || c == '\r') bytes.next();
  if (c == '\r' && bytes.peek() == '\n') bytes.next();
}

// Reads one item, handing each of its characters to `take` for as long as
// it returns true.
template <typename Take>
bool readItemWith(InputBytes& bytes, Take take) {
  while (bytes.peek() == ' ') bytes.next();
  if (bytes.peek() < 0) return false;
  int c;
  while ((c = bytes.peek()) >= 0 && !isSeparator(static_cast<char>(c))) {
    bytes.next();
    if (!take(static_cast<char>(c))) {
      skipToItemEnd(bytes);
      c = bytes.peek();
      break;
    }
  }
  endItem(bytes, c);
  return true;
}

// An item of digits alone, ended by a separator, all in the block in hand
// (every item of "Levels.dat"): its value, read in one pass, with the
// separators used up; or none, with nothing read, for any other item.
std::optional<std::int64_t> readPlainWholeItem(InputBytes& bytes) {
  constexpr std::size_t kExactDigits = 15;
  if (bytes.ended) return std::nullopt;
  const std::string_view block(bytes.block.data(), bytes.block.size());
  std::size_t i = bytes.position;
  std::int64_t value = 0;
  while (i < block.size() && i - bytes.position < kExactDigits && isDigit(block[i]))
    value = value * 10 + (block[i++] - '0');
  if (i == bytes.position || i == block.size() || !isSeparator(block[i])) return std::nullopt;
  bytes.position = i;
  endItem(bytes, bytes.peek());
  return value;
}

}  // namespace

std::optional<std::int64_t> readRoundedItem(InputBytes& bytes, ItemNumber& number) {
  while (bytes.peek() == ' ') bytes.next();
  if (std::optional<std::int64_t> value = readPlainWholeItem(bytes)) return value;
  if (!readItem(bytes, number)) return std::nullopt;
  return number.rounded();
}

bool readItem(InputBytes& bytes, ItemNumber& number) {
  number.clear();
  return readItemWith(bytes, [&number](char c) {
    number.feed(c);
    return !number.complete();
  });
}

std::optional<std::string> readItem(InputBytes& bytes) {
  std::string item;
  if (!readItemWith(bytes, [&item](char c) {
        item += c;
        return true;
      }))
    return std::nullopt;
  return item;
}

std::int64_t roundedItemValue(std::string_view item) {
  ItemNumber number;
  for (const char c : item) number.feed(c);
  return number.rounded();
}

double itemValue(std::string_view item) {
  std::size_t i = 0;
  while (i < item.size() && (item[i] == ' ' || item[i] == '\t' || item[i] == '\n')) ++i;

  // Sign, digits with a point, and an exponent of E or D only when digits
  // follow it; std::from_chars reads the rest, whatever the locale.
  bool negative = false;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) negative = item[i++] == '-';
  const std::size_t mantissaStart = i;
  bool anyDigit = false;
  while (i < item.size() && isDigit(item[i])) {
    ++i;
    anyDigit = true;
  }
  const bool point = i < item.size() && item[i] == '.';
  if (point) {
    ++i;
    while (i < item.size() && isDigit(item[i])) {
      ++i;
      anyDigit = true;
    }
  }
  if (!anyDigit) return 0.0;
  // A plain whole number (every item of "Levels.dat") is exact as it is.
  const bool exponentFollows =
      i < item.size() && (item[i] == 'E' || item[i] == 'e' || item[i] == 'D' || item[i] == 'd');
  if (!point && !exponentFollows && i - mantissaStart <= 15) {
    long long whole = 0;
    for (std::size_t k = mantissaStart; k < i; ++k) whole = whole * 10 + (item[k] - '0');
    const auto value = static_cast<double>(whole);
    return negative ? -value : value;
  }
  std::string number(item.substr(mantissaStart, i - mantissaStart));
  const std::size_t mantissaSize = number.size();
  long long exponent = 0;
  if (i < item.size() && (item[i] == 'E' || item[i] == 'e' || item[i] == 'D' || item[i] == 'd')) {
    std::size_t j = i + 1;
    bool exponentNegative = false;
    if (j < item.size() && (item[j] == '+' || item[j] == '-')) exponentNegative = item[j++] == '-';
    const std::size_t digitsStart = j;
    while (j < item.size() && isDigit(item[j])) {
      // Past any double's range either way: more digits change nothing.
      if (exponent < 100000) exponent = exponent * 10 + (item[j] - '0');
      ++j;
    }
    if (j > digitsStart) {
      if (exponentNegative) exponent = -exponent;
      number += 'e' + std::to_string(exponent);
    }
  }

  double value = 0.0;
  const std::from_chars_result read = std::from_chars(number.data(), number.data() + number.size(), value);
  if (read.ec == std::errc::result_out_of_range) {
    // Too large becomes infinite, too small zero, as the C library gives them.
    const bool large = leadingPower(std::string_view(number).substr(0, mantissaSize), exponent) > 0;
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

}  // namespace tmz
