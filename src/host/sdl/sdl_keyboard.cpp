#include "host/sdl/sdl_keyboard.h"

#include <array>
#include <optional>
#include <utility>

#include "host/cp437.h"

namespace tmz {
namespace {

constexpr std::uint8_t kEnhanced = 224;  // character code of the separate keys

constexpr auto kScanCodes = std::to_array<std::pair<SDL_Scancode, std::uint8_t>>({
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    // The enhanced keyboard's extra keys share the codes of the keys they
    // copy; the BIOS reports F11 and F12 as 133 and 134.
    {SDL_SCANCODE_F11, 133},
    {SDL_SCANCODE_F12, 134},
    {SDL_SCANCODE_RCTRL, 29},
    {SDL_SCANCODE_RALT, 56},
    {SDL_SCANCODE_KP_DIVIDE, 53},
    {SDL_SCANCODE_KP_ENTER, 28},
});

// The separate cursor block: character 224 and the keypad key's scan code.
constexpr auto kCursorBlock = std::to_array<std::pair<SDL_Scancode, std::uint8_t>>({
    {SDL_SCANCODE_HOME, 71},
    {SDL_SCANCODE_UP, 72},
    {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77},
    {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_DELETE, 83},
});

bool isModifier(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK: return true;
    default: return false;
  }
}

bool isKeypadDigitOrPoint(SDL_Scancode key) {
  return (key >= SDL_SCANCODE_KP_1 && key <= SDL_SCANCODE_KP_0) || key == SDL_SCANCODE_KP_PERIOD;
}

// The PC scan code of a physical key, 0 for keys the game does not know.
std::uint8_t pcScanCode(SDL_Scancode key) {
  for (const auto& [sdl, pc] : kScanCodes) {
    if (sdl == key) return pc;
  }
  for (const auto& [sdl, pc] : kCursorBlock) {
    if (sdl == key) return pc;
  }
  return 0;
}

// The key press of a key-down that gives no text, if it is one.
std::optional<KeyPress> keyDownPress(const SDL_KeyboardEvent& e) {
  const SDL_Scancode key = e.keysym.scancode;
  const std::uint8_t scan = pcScanCode(key);
  if (isModifier(key)) return KeyPress{0, scan, true};
  switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyPress{13, scan, false};
    case SDL_SCANCODE_ESCAPE: return KeyPress{27, scan, false};
    case SDL_SCANCODE_BACKSPACE: return KeyPress{8, scan, false};
    case SDL_SCANCODE_TAB: return KeyPress{9, scan, false};
    default: break;
  }
  if ((key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F12)) return KeyPress{0, scan, false};
  for (const auto& [sdl, pc] : kCursorBlock) {
    if (sdl == key) return KeyPress{kEnhanced, pc, false};
  }
  // With Num Lock off the keypad digits are cursor keys (5 only ends a wait);
  // with it on they type their digits as text.
  if (isKeypadDigitOrPoint(key) && (e.keysym.mod & KMOD_NUM) == 0) {
    if (key == SDL_SCANCODE_KP_5) return KeyPress{0, scan, true};
    return KeyPress{0, scan, false};
  }
  // Ctrl with a letter gives the control code; such keys give no text.
  const SDL_Keycode sym = e.keysym.sym;
  if ((e.keysym.mod & KMOD_CTRL) != 0 && (e.keysym.mod & KMOD_ALT) == 0 && sym >= SDLK_a && sym <= SDLK_z) {
    return KeyPress{static_cast<std::uint8_t>(sym - SDLK_a + 1), scan, false};
  }
  return std::nullopt;
}

// Decodes one code point of UTF-8 text and advances past it; malformed
// bytes come out as U+FFFD, which has no character in the font.
char32_t nextCodePoint(const char*& p) {
  const auto lead = static_cast<unsigned char>(*p++);
  if (lead < 0x80) return lead;
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  char32_t cp = lead & (0x3F >> more);
  for (; more > 0; --more) {
    const auto next = static_cast<unsigned char>(*p);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (next & 0x3F);
    ++p;
  }
  return cp;
}

}  // namespace

void KeyboardReader::read(const SDL_Event& event, std::vector<KeyPress>& keys) {
  if (event.type == SDL_KEYDOWN) {
    if (std::optional<KeyPress> press = keyDownPress(event.key)) {
      keys.push_back(*press);
      lastScanCode_ = 0;
    } else {
      lastScanCode_ = pcScanCode(event.key.keysym.scancode);
    }
  } else if (event.type == SDL_TEXTINPUT) {
    for (const char* p = event.text.text; *p != '\0';) {
      const int c = unicodeToCp437(nextCodePoint(p));
      if (c > 0) keys.push_back({static_cast<std::uint8_t>(c), lastScanCode_, false});
    }
    // Text that no key-down went before (an input method, a key SDL does
    // not know) has no scan code.
    lastScanCode_ = 0;
  }
}

}  // namespace tmz
