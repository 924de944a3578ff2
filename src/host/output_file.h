// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output the command line or a script asked for: a recording, the
// speaker's WAV, a picture, a screen dump. A plain file (or a new one) is
// written to a temporary file beside it and renamed into place only when
// complete, so a run cut short never leaves half a file under the name and
// the old file stays; a FIFO or a device (a pipe, /dev/null) is written as
// it goes. No output replaces one of the game's own data files, and a stop
// signal ends any wait for an output (a FIFO without a reader, a full pipe).
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "host/files.h"
#include "host/output_error.h"

namespace tmz {

// An output that must not be written where it was asked for: one of the
// game's data files. The program ends with one line and status 2.
struct OutputRefused : OutputError {
  using OutputError::OutputError;
};

// A file of the game's own, by its name and real path.
struct DataFile {
  std::string name;  // "Levels.dat", "High.dat"
  std::string path;
};

// The game's own data files, which no output may replace: the same file
// (device and inode) or the same path. Set once, at the start.
void protectDataFiles(std::vector<DataFile> files);

class OutputFile {
 public:
  // Opens the output; `what` it is ("the recording") names it in messages
  // with its path. Throws OutputRefused for a data file, OutputError when it
  // cannot be written, and HostExit when a stop signal came while the open
  // waited.
  explicit OutputFile(std::string path, std::string what = {});
  // Without a commit the temporary file goes, and the target stays as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Throws OutputError, or HostExit when a stop signal came while it waited.
  void write(std::string_view bytes);
  // Puts the complete output in its place. Throws OutputError.
  void commit();

  const std::string& path() const { return path_; }

 private:
  [[noreturn]] void cannotWrite(const std::string& why) const;

  std::string path_;
  std::string named_;  // what it is and its path, for messages
  std::unique_ptr<Files> files_;
  std::unique_ptr<FileWriter> writer_;  // a plain file, through a temporary one
  int fd_ = -1;                         // a FIFO or a device, written directly
};

// A stream buffer over an output, for writers that take a std::ostream. A
// failure sets the stream's badbit and is kept in `failure`.
class OutputBuffer final : public std::streambuf {
 public:
  explicit OutputBuffer(OutputFile& out) : out_(out) {}
  // The first failure's message; empty while none.
  const std::string& failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  bool put(std::string_view bytes);

  OutputFile& out_;
  std::string failure_;
};

}  // namespace tmz
