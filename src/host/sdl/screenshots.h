// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screenshots of the emulated screen: numbered pairs of PNG files in the
// player's pictures folder, tamazkaze-0001.png (the exact 320 x 200
// picture) and tamazkaze-0001-4x3.png (what the player saw: 1600 x 1200,
// each pixel 5 x 6) upward. Each is made new, so a file that is there
// already is never written over; the next free number is taken instead.
// Missing folders are made, as the player's folders may not be yet.
#include <filesystem>
#include <string>

#include "host/host.h"

namespace tmz {

// Where screenshots go: a folder of the game's own in the player's
// pictures folder (`pictures`, see picturesFolder) when one is known, else
// `dataFolder` itself.
std::string screenshotFolder(const std::filesystem::path& pictures, const std::string& dataFolder);

class ScreenshotFolder {
 public:
  explicit ScreenshotFolder(std::string folder) : folder_(std::move(folder)) {}

  // Writes `picture` under the next free number and returns the path of
  // the exact picture (the 4:3 one is beside it). Throws
  // std::runtime_error saying what failed; nothing is left behind then.
  std::string save(const Picture& picture);

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  unsigned next_ = 1;  // no number below it is free
};

// The 4:3 picture's file beside the exact one's.
std::string wideScreenshotPath(const std::string& exactPath);

}  // namespace tmz
