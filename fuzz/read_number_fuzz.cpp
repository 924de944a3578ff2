// Fuzzes the number reader and number text: any bytes read item by item,
// each item converted, never stall or crash, and only an item past the
// longest one ends in "Overflow"; the text of any 16-bit integer reads back
// as itself, and the text of any finite single as that single to seven
// digits.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "presentation/number_reader.h"
#include "presentation/run_time_error.h"
#include "presentation/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tmz::InputBytes bytes;
  bytes.block.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
  std::size_t items = 0;
  try {
    while (const std::optional<std::string> item = tmz::readItem(bytes)) {
      if (++items > size + 1) std::abort();  // every item uses up a byte at least
      if (item->size() > tmz::kLongestItem || std::isnan(tmz::itemValue(*item))) std::abort();
    }
  } catch (const tmz::RuntimeError& error) {
    if (error.code != tmz::ErrorCode::Overflow || size <= tmz::kLongestItem) std::abort();
  }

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
