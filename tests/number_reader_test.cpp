// SPDX-License-Identifier: GPL-3.0-or-later
// The number an item holds, where it lies beyond what a double can hold,
// and items read straight to their rounded number.
#include "presentation/number_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tmz::test {
namespace {

TEST(ItemValue, BeyondADoubleIsInfiniteOrZeroByItsSize) {
  const std::string zeros(700, '0');
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string item;
    double value;
  };
  const Case cases[] = {
      {"1E99999999999999999999", inf},
      {"-1D99999999999999999999", -inf},
      {"1E-99999999999999999999", 0.0},
      {"1" + zeros + "E-350", inf},  // the digits outweigh the exponent
      {"." + zeros + "1E350", 0.0},
      {"." + zeros + "1E750", 1e49},  // within range after all
      {"0E99999", 0.0},
  };
  for (const Case& c : cases) {
    const double value = itemValue(c.item);
    EXPECT_EQ(value, c.value) << c.item.substr(0, 30);
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.item.substr(0, 30);
  }
}

// Hands the text over a few bytes per read, so items straddle blocks.
class TrickleReader final : public FileReader {
 public:
  TrickleReader(std::string text, std::size_t perRead) : text_(std::move(text)), perRead_(perRead) {}
  std::size_t read(std::span<char> into) override {
    const std::size_t n = std::min({perRead_, into.size(), text_.size() - at_});
    text_.copy(into.data(), n, at_);
    at_ += n;
    return n;
  }

 private:
  std::string text_;
  std::size_t perRead_;
  std::size_t at_ = 0;
};

TEST(RoundedItem, ReadsEveryItemAsTheItemReaderDoesWhereverABlockEnds) {
  // Plain digits take a shorter way; signs, points, exponents, long runs of
  // digits, blanks, Ctrl-Z and items cut by a block's end must not notice.
  const std::string text =
      "1,0, 12 ,007\r\n345\r\n-3,+4,2.5,3.5,1e2,1D1 ,  9,0000000000000000012,123456789012345678,"
      "999999999999999,5 \r\n\t6,7\x1a"
      "8,9";
  std::vector<std::int64_t> expected;
  {
    InputBytes whole;
    whole.block.assign(text.begin(), text.end());
    ItemNumber number;
    while (readItem(whole, number)) expected.push_back(number.rounded());
  }
  ASSERT_EQ(expected.size(), 18u);  // none after the Ctrl-Z
  for (const std::size_t perRead : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, text.size()}) {
    InputBytes bytes;
    bytes.file = std::make_unique<TrickleReader>(text, perRead);
    ItemNumber number;
    std::vector<std::int64_t> read;
    while (const std::optional<std::int64_t> value = readRoundedItem(bytes, number)) read.push_back(*value);
    EXPECT_EQ(read, expected) << perRead << " bytes a read";
  }
}

}  // namespace
}  // namespace tmz::test
