// SPDX-License-Identifier: GPL-3.0-or-later
// The text forms of numbers: the integer form and the single form with its
// seven digits, plain and scientific.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "presentation/run_time_error.h"
#include "presentation/text_files.h"

namespace tmz {
namespace {

TEST(NumberText, IntegersHaveASignPositionAndNoTrailingBlank) {
  const std::pair<int, const char*> cases[] = {
      {65, " 65"}, {0, " 0"}, {-5, "-5"}, {-32768, "-32768"}, {32767, " 32767"}, {1000, " 1000"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
}

TEST(NumberText, SinglesRoundToSevenDigits) {
  const std::pair<float, const char*> cases[] = {
      {246.8f, " 246.8"},
      {0.2f, " .2"},
      {0.5f, " .5"},
      {123456.8f, " 123456.8"},
      {1234567.0f, " 1234567"},
      {1234567.5f, " 1234568"},
      {12345678.0f, " 1.234568E+07"},
      {10000000.0f, " 1E+07"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {0.0001f, " .0001"},
      {0.0000001f, " .0000001"},
      {0.00000012f, " 1.2E-07"},
      {-5.0f, "-5"},
      // Own cases.
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {65.0f, " 65"},
      {1234566.5f, " 1234567"},  // halves go up, not to even
      {0.7f, " .7"},             // .69999998807
      {1000000.0f, " 1000000"},
      {12000000.0f, " 1.2E+07"},
      {123.4567f, " 123.4567"},
      {0.000001234567f, " 1.234567E-06"},  // eight places after the point are too many
      {-246.8f, "-246.8"},
      {-0.5f, "-.5"},
      {-12345678.0f, "-1.234568E+07"},
      {3.4028235e38f, " 3.402823E+38"},
      {1.4e-45f, " 1.401298E-45"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
}

TEST(NumberText, CarryOutOfTheFirstDigitIsOnePlaceHigher) {
  // Singles whose first seven digits are nines and whose eighth is 5 or more.
  const std::pair<float, const char*> cases[] = {
      {0.01f, " .01"},             // .009999999776
      {9.9999995e-33f, " 1E-32"},  // 9.999999502e-33
      {9.99999968e-23f, " 1E-22"},
      {9999999.0f, " 9999999"},  // no eighth digit, no carry
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
}

TEST(NumberText, AnInfiniteSingleIsAnOverflow) {
  EXPECT_THROW(
      {
        try {
          numberText(std::numeric_limits<float>::infinity());
        } catch (const RuntimeError& e) {
          EXPECT_EQ(e.code, ErrorCode::Overflow);
          throw;
        }
      },
      RuntimeError);
}

}  // namespace
}  // namespace tmz
