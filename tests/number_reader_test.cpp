// SPDX-License-Identifier: GPL-3.0-or-later
// The number an item holds, where it lies beyond what a double can hold.
#include "presentation/number_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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

}  // namespace
}  // namespace tmz::test
