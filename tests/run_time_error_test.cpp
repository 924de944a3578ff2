// The run-time error report.
#include "presentation/run_time_error.h"

#include <gtest/gtest.h>

#include "support/test_pc.h"

namespace tmz::test {
namespace {

// The text of one screen row, read back by matching glyphs.
std::string rowText(Pc& pc, int row) {
  std::string text;
  for (int column = 1; column <= kTextColumns; ++column) {
    char found = '?';
    for (int code = 32; code < 127; ++code) {
      bool same = true;
      for (int dy = 0; dy < 8 && same; ++dy) {
        for (int dx = 0; dx < 8 && same; ++dx) {
          const bool set = pixelAt(pc.display, 8 * (column - 1) + dx, 8 * (row - 1) + dy) != 0;
          same =
              set == ((testFont()[static_cast<std::size_t>(code)][static_cast<std::size_t>(dy)] & (0x80 >> dx)) != 0);
        }
      }
      if (same) {
        found = static_cast<char>(code);
        break;
      }
    }
    text += found;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(RunTimeError, ReportShowsMessageLocationAndWaitsForAKey) {
  // A key typed before the report is discarded; the one after ends it.
  TestPc t("key q\nwait 800\nkey z\nwait 1000\n");
  Pc& pc = *t;
  locateCursor(pc, 5, 10);
  showErrorReport(pc, RuntimeError{ErrorCode::FileNotFound, 0x1A2B, 0x0042});
  EXPECT_EQ(rowText(pc, 6), "File not found in module TAMAZKAZ at add");
  EXPECT_EQ(rowText(pc, 7), "ress 1A2B:0042");
  EXPECT_EQ(rowText(pc, 9), "Hit any key to return to system");
  EXPECT_EQ(pc.text.row, 10);
  EXPECT_EQ(pc.host.now(), millisecondsToCycles(800));
  EXPECT_EQ(readKey(pc), "");
}

TEST(RunTimeError, ReportIsAlsoALineOnStandardError) {
  TestPc t("wait 800\nkey z\nwait 1000\n");
  testing::internal::CaptureStderr();
  showErrorReport(*t, RuntimeError{ErrorCode::Overflow, 0x1A2B, 0x0042});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tamazkaze: Overflow in module TAMAZKAZ at address 1A2B:0042\n");
}

TEST(RunTimeError, MessagesAreTheGamesOwn) {
  EXPECT_STREQ(errorMessage(ErrorCode::PathFileAccessError), "Path/File access error");
  EXPECT_STREQ(errorMessage(ErrorCode::InputPastEndOfFile), "Input past end of file");
  EXPECT_STREQ(errorMessage(ErrorCode::IllegalFunctionCall), "Illegal function call");
}

}  // namespace
}  // namespace tmz::test
