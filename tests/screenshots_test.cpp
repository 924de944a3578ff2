// Screenshots: the same PNG bytes as a script's shot, numbered files made
// new, never written over.
#include "host/sdl/screenshots.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>

#include "host/picture_files.h"
#include "support/game_run.h"

namespace tmz {
namespace {

Picture somePicture() {
  Picture p;
  for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
  for (std::size_t i = 0; i < p.palette.size(); ++i) p.palette[i] = static_cast<std::uint8_t>(i % 64);
  return p;
}

TEST(Screenshots, AreTheBytesOfAScriptsShotNumberedUpwardAndNeverWrittenOver) {
  test::GameFolder folder;
  const Picture picture = somePicture();
  writePng("shot.png", picture);
  const std::string shot = folder.read("shot.png");
  // A file of the player's in the way: its number is skipped, its bytes kept.
  folder.write("tamazkaze-0002.png", "mine");

  ScreenshotFolder screenshots(folder.path().string());
  const std::string first = screenshots.save(picture);
  const std::string second = screenshots.save(picture);
  const std::string third = screenshots.save(picture);
  EXPECT_EQ(first, folder.path().string() + "/tamazkaze-0001.png");
  EXPECT_EQ(second, folder.path().string() + "/tamazkaze-0003.png");
  EXPECT_EQ(third, folder.path().string() + "/tamazkaze-0004.png");
  EXPECT_EQ(folder.read("tamazkaze-0001.png"), shot);
  EXPECT_EQ(folder.read("tamazkaze-0003.png"), shot);
  EXPECT_EQ(folder.read("tamazkaze-0002.png"), "mine");

  // A new run counts from 1 again and finds the free number.
  EXPECT_EQ(ScreenshotFolder(folder.path().string()).save(picture), folder.path().string() + "/tamazkaze-0005.png");
}

TEST(Screenshots, AMissingFolderIsMadeAndOneThatCannotBeSaysSo) {
  test::GameFolder folder;
  ScreenshotFolder fresh(folder.path().string() + "/tamazkaze");
  EXPECT_EQ(fresh.save(somePicture()), folder.path().string() + "/tamazkaze/tamazkaze-0001.png");

  ScreenshotFolder missing(folder.path().string() + "/no such folder/tamazkaze");
  try {
    missing.save(somePicture());
    FAIL() << "saved into a folder whose parent is missing";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no such folder"), std::string::npos) << e.what();
  }
}

TEST(Screenshots, GoToThePicturesFolderWhenItIsAnAbsolutePath) {
  EXPECT_EQ(screenshotFolder("/home/p/Pictures", "."), "/home/p/Pictures");
  EXPECT_EQ(screenshotFolder(nullptr, "/data"), "/data");
  EXPECT_EQ(screenshotFolder("", "/data"), "/data");
  EXPECT_EQ(screenshotFolder("Pictures", "/data"), "/data");
}

}  // namespace
}  // namespace tmz
