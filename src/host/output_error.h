// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output the command line asked for (a picture, a screen dump, the
// speaker's recording) that cannot be written. The program ends with one
// line naming the file and the reason, and status 3.
#include <stdexcept>

namespace tmz {

struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace tmz
