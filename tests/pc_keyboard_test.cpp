// SPDX-License-Identifier: GPL-3.0-or-later
// The one PC keyboard every host reads: a key found by its USB usage (SDL's
// scancode) is the key found by its DOM code, and text decodes one code
// point at a time.
#include "host/pc_keyboard.h"

#include <gtest/gtest.h>

namespace tmz {
namespace {

TEST(PcKeyboard, AKeyByItsUsbUsageIsTheKeyByItsDomCode) {
  struct Case {
    int usb;
    const char* dom;
    std::uint8_t scan;
    bool extended;
  };
  const Case cases[] = {
      {4, "KeyA", 30, false},         {41, "Escape", 1, false},          {40, "Enter", 28, false},
      {88, "NumpadEnter", 28, true},  {82, "ArrowUp", 72, true},         {96, "Numpad8", 72, false},
      {69, "F12", 134, false},        {100, "IntlBackslash", 86, false}, {230, "AltRight", 56, true},
      {84, "NumpadDivide", 53, true}, {76, "Delete", 83, true},          {53, "Backquote", 41, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dom);
    const PhysicalKey* byUsb = keyByUsb(c.usb);
    ASSERT_NE(byUsb, nullptr);
    EXPECT_EQ(byUsb, keyByDomCode(c.dom));
    EXPECT_EQ(byUsb->scan, c.scan);
    EXPECT_EQ(byUsb->extended, c.extended);
  }
  // The ISO key beside Enter has no DOM code of its own; unknown keys are none.
  ASSERT_NE(keyByUsb(50), nullptr);
  EXPECT_EQ(keyByUsb(50)->scan, 43);
  EXPECT_EQ(keyByDomCode(""), nullptr);
  EXPECT_EQ(keyByDomCode("MetaLeft"), nullptr);
  EXPECT_EQ(keyByUsb(227), nullptr);
}

TEST(PcKeyboard, TextDecodesOneCodePointAtATimeAndMalformedBytesAsReplacements) {
  struct Case {
    const char* text;
    std::u32string codePoints;
  };
  const Case cases[] = {
      {"a+", U"a+"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE2\x82\xAC!", U"\u20AC!"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\x80"
       "a",
       U"\uFFFDa"},  // a continuation byte with no lead
      {"\xC3"
       "a",
       U"\uFFFDa"},             // a lead cut short keeps what follows
      {"\xE2\x82", U"\uFFFD"},  // cut short at the end
      {"\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xC0\xAF", U"\uFFFD"},              // '/' spelt in two bytes
      {"\xE0\x80\x8D", U"\uFFFD"},          // CR spelt in three
      {"\xED\xA0\x80", U"\uFFFD"},          // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD"},      // past U+10FFFF
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},  // the last code point
  };
  for (const Case& c : cases) {
    std::u32string decoded;
    for (std::string_view text = c.text; !text.empty();) decoded += nextCodePoint(text);
    EXPECT_EQ(decoded, c.codePoints) << c.text;
  }
}

}  // namespace
}  // namespace tmz
