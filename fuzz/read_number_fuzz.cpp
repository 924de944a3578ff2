// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the number reader and number text: any bytes read item by item,
// each item converted, never stall or crash, and the whole number of an
// item agrees with its nearest double away from the halves; the text of any 16-bit integer reads back
// as itself, and the text of any finite single as that single to seven
// digits.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "presentation/number_reader.h"
#include "presentation/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Item by item, again keeping each item's text, and again as the game
  // reads them, plain digits in one pass: the same items, and the same
  // whole numbers wherever the nearest double cannot be off by a half.
  tmz::InputBytes bytes, texts, onePass;
  bytes.block.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
  texts.block = bytes.block;
  onePass.block = bytes.block;
  tmz::ItemNumber number, scratch;
  std::size_t items = 0;
  while (tmz::readItem(bytes, number)) {
    if (++items > size + 1) std::abort();  // every item uses up a byte at least
    const std::optional<std::int64_t> read = tmz::readRoundedItem(onePass, scratch);
    if (read != number.rounded() || onePass.position != bytes.position) std::abort();
    const std::optional<std::string> item = tmz::readItem(texts);
    if (!item || bytes.position != texts.position || tmz::roundedItemValue(*item) != number.rounded()) std::abort();
    const double value = tmz::itemValue(*item);
    if (std::isnan(value)) std::abort();
    const std::int64_t rounded = number.rounded();
    if (rounded > tmz::ItemNumber::kBeyond || rounded < -tmz::ItemNumber::kBeyond) std::abort();
    if (std::fabs(value) < 1e9 && std::fabs(std::fabs(value - std::trunc(value)) - 0.5) > 1e-6 &&
        static_cast<double>(rounded) != std::nearbyint(value)) {
      std::abort();
    }
  }
  if (tmz::readItem(texts) || tmz::readRoundedItem(onePass, scratch)) std::abort();

  if (size >= 2) {
    std::int16_t whole;
    std::memcpy(&whole, data, sizeof whole);
    const std::string text = tmz::numberText(whole);
    if (tmz::itemValue(text) != whole || (text[0] == '-') != (whole < 0)) std::abort();
  }

  if (size >= 4) {
    float value;
    std::memcpy(&value, data, sizeof value);
    if (std::isfinite(value)) {
      const std::string text = tmz::numberText(value);
      if (text.size() > 14 || (text[0] != ' ' && text[0] != '-')) std::abort();
      const double back = tmz::itemValue(text);
      const double exact = static_cast<double>(value);
      if (std::fabs(back - exact) > 5.01e-7 * std::fabs(exact)) std::abort();
    }
  }
  return 0;
}
