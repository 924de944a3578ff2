// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the recording the command line names.
#include <cstddef>
#include <string>

#include "program/recording_file.h"

namespace tmz {

// No recording is this long (a complete game takes some 50 KiB): a longer
// file is refused before it fills the memory.
inline constexpr std::size_t kLongestRecording = 8 * 1024 * 1024;

// Reads and parses the recording at `path`, which must be a plain file of
// at most kLongestRecording bytes. Throws RecordingError saying why not.
Recording readRecordingFile(const std::string& path);

}  // namespace tmz
