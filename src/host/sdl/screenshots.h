#pragma once
// Screenshots of the emulated screen: numbered PNG files in the player's
// pictures folder, tamazkaze-0001.png upward. Each is made new, so a file
// that is there already is never written over; the next free number is
// taken instead. A missing folder is made (its parent must be there), as
// the player's data folder may not be yet.
#include <string>

#include "host/host.h"

namespace tmz {

// Where screenshots go: `picturesFolder` (the value of XDG_PICTURES_DIR)
// when it is an absolute path, else `dataFolder`.
std::string screenshotFolder(const char* picturesFolder, const std::string& dataFolder);

class ScreenshotFolder {
 public:
  explicit ScreenshotFolder(std::string folder) : folder_(std::move(folder)) {}

  // Writes `picture` under the next free number and returns the file's
  // path. Throws std::runtime_error saying what failed; nothing is left
  // behind then.
  std::string save(const Picture& picture);

 private:
  std::string folder_;
  unsigned next_ = 1;  // no number below it is free
};

}  // namespace tmz
