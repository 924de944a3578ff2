// SPDX-License-Identifier: GPL-3.0-or-later
// The run-time error report.
#include "presentation/run_time_error.h"

#include <gtest/gtest.h>

#include "support/test_pc.h"

namespace tmz::test {
namespace {

// The text of one screen row without its trailing blanks.
std::string rowText(Pc& pc, int row) {
  std::string text = textAt(pc.display, row, 1, kTextColumns);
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
