// SPDX-License-Identifier: GPL-3.0-or-later
// The window's kept settings: the file's lines, a bad file ignored and
// left alone, the file replaced whole; and the key map as the keyboard
// reader applies it.
#include "host/sdl/window_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/pc_keyboard.h"
#include "host/sdl/sdl_keyboard.h"
#include "support/game_folder.h"

namespace tmz {
namespace {

namespace fs = std::filesystem;

// Each text goes through parseWindowSettings, which gives either a whole set of settings or none
// together with an error naming the line. One bad line refuses the whole text: "volume = 1"
// followed by an unknown setting gives no settings at all, not a volume of 1.
TEST(WindowSettings, LinesOfTheFile) {
  WindowSettings all;
  all.fullscreen = true;
  all.scaling = Scaling::Square;
  all.windowWidth = 1280;
  all.windowHeight = 960;
  all.volume = 40;
  all.mute = true;
  all.keys = {{"KeyW", "up"}, {"KeyS", "down"}, {"Numpad5", "enter"}};
  struct Case {
    const char* what;
    std::string text;
    std::optional<WindowSettings> settings;  // none: bad
    std::string error;
  };
  // The first row is a round trip: what formatWindowSettings writes must parse back to equal
  // settings, the key map included. A new setting has to be added to both directions and to `all`
  // above to be covered here.
  const Case cases[] = {
      {"as the game writes it", formatWindowSettings(all), all, ""},
      {"empty", "", WindowSettings{}, ""},
      {"comments, blanks and CR LF", "# mine\r\n\r\n  volume=40 \r\n",
       [] {
         WindowSettings s;
         s.volume = 40;
         return s;
       }(),
       ""},
      {"comments after values", "mute = yes  # quiet\n",
       [] {
         WindowSettings s;
         s.mute = true;
         return s;
       }(),
       ""},
      {"no =", "fullscreen yes\n", std::nullopt, "line 1: no \"=\""},
      {"unknown", "volume = 1\ncolour = red\n", std::nullopt, "line 2: unknown setting colour"},
      {"not yes or no", "mute = maybe\n", std::nullopt, "line 1: mute is yes or no"},
      {"volume too loud", "volume = 101\n", std::nullopt, "line 1: volume is 0 to 100"},
      {"volume not a number", "volume = 5%\n", std::nullopt, "line 1: volume is 0 to 100"},
      {"window without a size", "window = big\n", std::nullopt, "line 1: window is WIDTHxHEIGHT, such as 960x720"},
      {"window of nothing", "window = 0x720\n", std::nullopt, "line 1: window is WIDTHxHEIGHT, such as 960x720"},
      {"scaling unknown", "scaling = 16:9\n", std::nullopt, "line 1: scaling is 4:3, whole-blocks or square-pixels"},
      {"no such physical key", "key KeyWW = up\n", std::nullopt, "line 1: no key KeyWW"},
      {"no such PC key", "key KeyW = north\n", std::nullopt, "line 1: no PC key north"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<WindowSettings> parsed = parseWindowSettings(c.text, error);
    EXPECT_EQ(parsed, c.settings) << c.what;
    // Only the start of the error is compared, so the parser may add details after it.
    EXPECT_TRUE(error.starts_with(c.error)) << c.what << ": " << error;
  }
}

// The steps build on one another in the same folder: no file yet, then a saved one, then a bad one
// written over it.
TEST(WindowSettings, AreKeptWholeAndABadFileIsLeftAlone) {
  test::GameFolder folder;
  // With the first argument unset, the path goes through ".config" under the second. An absolute
  // first argument wins over the second, and a relative one with nothing to fall back on gives an
  // empty path.
  const std::optional<std::string> unset;
  const fs::path path = windowSettingsPath(unset, folder.path().string());
  EXPECT_EQ(path, folder.path() / ".config" / "tamazkaze" / "settings.conf");
  EXPECT_EQ(windowSettingsPath("/cfg", "/home/ann"), fs::path("/cfg/tamazkaze/settings.conf"));
  EXPECT_EQ(windowSettingsPath("relative", unset), fs::path());

  // Starts false, so the true expected below must have been set by the load: a file that does not
  // exist may be written later.
  bool keep = false;
  EXPECT_EQ(loadWindowSettings(path, keep), WindowSettings{}) << "no file: the defaults";
  EXPECT_TRUE(keep);
  WindowSettings s;
  s.scaling = Scaling::Integer;
  s.windowWidth = 640;
  s.windowHeight = 480;
  saveWindowSettings(path, s);  // makes the folders
  EXPECT_EQ(loadWindowSettings(path, keep), s);
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1)
      << "no new file is left beside it";

  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the load reads it. Its first line is good, yet the load must give plain defaults, without
  // fullscreen.
  std::ofstream(path, std::ios::binary) << "fullscreen = yes\nvolume = loud\n";
  // The capture has to begin before the load, which prints its complaint while it runs.
  testing::internal::CaptureStderr();
  EXPECT_EQ(loadWindowSettings(path, keep), WindowSettings{});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tamazkaze: ignoring the settings in " + path.string() +
                                                        " (line 2: volume is 0 to 100); the file is left as it is\n");
  EXPECT_FALSE(keep);
}

SDL_Event keyDown(SDL_Scancode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  return e;
}

// snprintf cuts the text to SDL's fixed array and always ends it with a zero.
SDL_Event text(const char* typed) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
  return e;
}

// SDL reports a typing key twice, as a key press and then as text, and the events here come in
// that order. W and E are mapped, so their presses give up and enter and their texts are dropped.
// A is not mapped, so only its text counts. Six events therefore make three keys.
TEST(WindowSettings, AMappedKeyGivesItsPcKeyAndNotItsText) {
  KeyboardReader reader;
  reader.setKeyMap(keyMapPresses({{"KeyW", "up"}, {"KeyE", "enter"}}));
  std::vector<KeyPress> keys;
  for (const SDL_Event& e :
       {keyDown(SDL_SCANCODE_W), text("w"), keyDown(SDL_SCANCODE_A), text("a"), keyDown(SDL_SCANCODE_E), text("e")}) {
    reader.read(e, keys);
  }
  const std::vector<KeyPress> expected = {pc_keys::kUp, typedCharacter('a'), pc_keys::kEnter};
  // Stops the test on a wrong count, since the loop below indexes both lists by the size of one.
  ASSERT_EQ(keys.size(), expected.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].charCode, expected[i].charCode) << i;
    EXPECT_EQ(keys[i].scanCode, expected[i].scanCode) << i;
  }
}

}  // namespace
}  // namespace tmz
