// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated PC as a whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/game_folder.h"
#include "support/test_pc.h"

namespace tmz::test {
namespace {

TEST(Pc, EndingHalfWayThroughASaveKeepsTheOldFile) {
  GameFolder folder;
  folder.write("High.dat", "old");
  {
    TestPc t;
    openForOutput(*t, "High.dat");
    writeLine(*t, 65);
    // The program ends here, as when the window is closed during a save.
  }
  EXPECT_EQ(folder.read("High.dat"), "old");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace tmz::test
