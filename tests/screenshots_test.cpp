// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots: the same PNG bytes as a script's shot, numbered files made
// new, never written over.
#include "host/sdl/screenshots.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <stdexcept>

#include "host/data_folders.h"
#include "host/picture_files.h"
#include "support/game_run.h"

namespace tmz {
namespace {

// Saves a made-up picture through ScreenshotFolder in a temporary game folder and compares the
// files with what the PNG writers give for the same picture. A save makes a pair, the plain PNG
// and its wide 4:3 version, under one number that must be free for both. The remaining tests cover
// the wide picture's pixels and how the target folder is found, from the pictures folder to the
// fallback.
Picture somePicture() {
  Picture p;
  for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
  for (std::size_t i = 0; i < p.palette.size(); ++i) p.palette[i] = static_cast<std::uint8_t>(i % 64);
  return p;
}

// Number 2 is taken by a plain file and number 4 by a wide one, so three saves get 1, 3 and 5.
// Both files in the way must keep their bytes.
TEST(Screenshots, AreTheBytesOfAScriptsShotNumberedUpwardAndNeverWrittenOver) {
  test::GameFolder folder;
  const Picture picture = somePicture();
  writePng("shot.png", picture);
  const std::string shot = folder.read("shot.png");
  // A file of the player's in the way: its number is skipped, its bytes kept.
  folder.write("tamazkaze-0002.png", "mine");

  ScreenshotFolder screenshots(folder.path().string());
  // Written after the ScreenshotFolder is made, so the name has to be found taken at the time of
  // saving; a list read in the constructor would miss it.
  folder.write("tamazkaze-0004-4x3.png", "mine too");  // half a pair in the way: the number is skipped
  const std::string first = screenshots.save(picture);
  const std::string second = screenshots.save(picture);
  const std::string third = screenshots.save(picture);
  EXPECT_EQ(first, folder.path().string() + "/tamazkaze-0001.png");
  EXPECT_EQ(second, folder.path().string() + "/tamazkaze-0003.png");
  EXPECT_EQ(third, folder.path().string() + "/tamazkaze-0005.png");
  EXPECT_EQ(folder.read("tamazkaze-0001.png"), shot);
  EXPECT_EQ(folder.read("tamazkaze-0003.png"), shot);
  EXPECT_EQ(folder.read("tamazkaze-0002.png"), "mine");
  EXPECT_EQ(folder.read("tamazkaze-0004-4x3.png"), "mine too");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "tamazkaze-0004.png")) << "half a pair is left";
  EXPECT_EQ(wideScreenshotPath(first), folder.path().string() + "/tamazkaze-0001-4x3.png");
  const std::vector<std::uint8_t> wide = pngFile4x3(picture);
  EXPECT_EQ(folder.read("tamazkaze-0001-4x3.png"), std::string(wide.begin(), wide.end()));

  // A new run counts from 1 again and finds the free number.
  EXPECT_EQ(ScreenshotFolder(folder.path().string()).save(picture), folder.path().string() + "/tamazkaze-0006.png");
}

TEST(Screenshots, MissingFoldersAreMadeAndOneThatCannotBeSaysSo) {
  test::GameFolder folder;
  ScreenshotFolder fresh(folder.path().string() + "/Pictures/tamazkaze");
  EXPECT_EQ(fresh.save(somePicture()), folder.path().string() + "/Pictures/tamazkaze/tamazkaze-0001.png");

  // A plain file stands where a folder is needed, so the path below it cannot be created. The
  // constructor runs outside the try block: the error has to come from save, and its text has to
  // name the path.
  folder.write("no such folder", "a file in the way");
  ScreenshotFolder missing(folder.path().string() + "/no such folder/tamazkaze");
  try {
    missing.save(somePicture());
    FAIL() << "saved below a file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no such folder"), std::string::npos) << e.what();
  }
}

TEST(Screenshots, TheWidePictureIsEachPixelAFiveBySixBlock) {
  Picture picture;
  picture.pixels[0] = 1;    // top left
  picture.pixels[319] = 2;  // top right
  picture.pixels[199 * 320 + 1] = 3;
  // Components 3 to 11 belong to colours 1 to 3, giving them reds of 15, 30 and 45, so a wrong
  // index shows up in the red alone.
  for (int i = 3; i < 12; ++i) picture.palette[i] = static_cast<std::uint8_t>(5 * i);
  const std::vector<std::uint8_t> png = pngFile4x3(picture);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0);
  // The format has to be set between the two read calls: PNG_IMAGE_SIZE and the final read both
  // depend on it. RGB gives three bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  ASSERT_EQ(image.width, 1600u);
  ASSERT_EQ(image.height, 1200u);
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  // The red of the pixel at (x, y) and the palette index it should show.
  const struct {
    // The points sit on both sides of block edges. Source column 319 starts at 319 * 5 = 1595, so
    // 1594 still belongs to column 318; source row 199 starts at 199 * 6 = 1194.
    int x, y, index;
  } cases[] = {{0, 0, 1},    {4, 5, 1},    {5, 0, 0},    {0, 6, 0},    {1595, 0, 2},
               {1599, 5, 2}, {1594, 5, 0}, {5, 1194, 3}, {9, 1199, 3}, {10, 1199, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(rgb[(static_cast<std::size_t>(c.y) * 1600 + c.x) * 3], expandComponent(picture.palette[c.index * 3u]))
        << c.x << "," << c.y;
  }
}

// An absolute pictures folder gets the game's own folder inside it. An empty or relative one
// counts as unknown, and the second argument is returned unchanged.
TEST(Screenshots, GoToTheGamesFolderInThePicturesFolderWhenOneIsKnown) {
  EXPECT_EQ(screenshotFolder("/home/p/Pictures", "."), "/home/p/Pictures/tamazkaze");
  EXPECT_EQ(screenshotFolder("", "/data"), "/data");
  EXPECT_EQ(screenshotFolder("Pictures", "/data"), "/data");
}

// The arguments are the pictures variable, the configuration folder and the home folder. An
// absolute variable wins; otherwise user-dirs.dirs is read, with $HOME replaced by the home
// folder.
TEST(Screenshots, ThePicturesFolderIsTheVariablesElseTheDesktopsFile) {
  test::GameFolder folder;
  const std::string home = folder.path().string();
  std::filesystem::create_directories(folder.path() / ".config");
  std::filesystem::create_directories(folder.path() / "config");
  folder.write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  folder.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/elsewhere\"\n");
  const std::optional<std::string> unset;
  EXPECT_EQ(picturesFolder("/given", unset, home), "/given");
  EXPECT_EQ(picturesFolder(unset, unset, home), home + "/Bilder");
  // A relative variable is passed over and an empty configuration folder counts as unset, so the
  // file under .config in the home folder decides.
  EXPECT_EQ(picturesFolder("relative", "", home), home + "/Bilder");
  EXPECT_EQ(picturesFolder(unset, home + "/config", home), "/elsewhere");
  // A configuration folder that is given but has no file yields an empty result; the search does
  // not go back to .config.
  EXPECT_EQ(picturesFolder(unset, home + "/nothing here", home), "");
  EXPECT_EQ(picturesFolder(unset, unset, unset), "");
}

}  // namespace
}  // namespace tmz
