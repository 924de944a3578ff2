#pragma once
// The game's files in a web page. The files shipped with the page lie in
// one folder (read only); the ones the game writes lie in another, which the
// page keeps in the browser's storage. A name is read from the kept folder
// when it is there and from the shipped one otherwise, so the shipped
// "High.dat" serves until the first game is saved.
//
// A file is replaced whole: the new bytes go to a temporary file beside it,
// which is renamed over it, and then the page is asked to keep the folder;
// the commit ends only when the browser has stored it.
#include <functional>
#include <optional>
#include <string>

#include "host/files.h"

namespace tmz {

class WebFiles final : public Files {
 public:
  // Keeps the kept folder in the browser's storage; returns the reason when
  // the browser refused.
  using Keep = std::function<std::optional<std::string>()>;

  WebFiles(std::string shippedFolder, std::string keptFolder, Keep keep);

  bool isMissing(const std::string& name) override;
  std::unique_ptr<FileReader> openForReading(const std::string& name) override;
  std::unique_ptr<FileWriter> openForReplacing(const std::string& name) override;

 private:
  std::string shippedFolder_;
  std::string keptFolder_;
  Keep keep_;
};

}  // namespace tmz
