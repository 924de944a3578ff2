// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the command line: the bytes, split at NUL bytes into arguments,
// give options or a CommandLineError that names something; and each
// argument as a time of day is taken exactly when it is HH:MM:SS or
// HH:MM:SS.hh within a day, and then written back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "program/command_line.h"

namespace {

bool isTwoDigits(const std::string& s, std::size_t at, int highest) {
  if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
  return (s[at] - '0') * 10 + (s[at + 1] - '0') <= highest;
}

bool isTimeOfDay(const std::string& s) {
  if (s.size() != 8 && s.size() != 11) return false;
  if (s[2] != ':' || s[5] != ':' || (s.size() == 11 && s[8] != '.')) return false;
  return isTwoDigits(s, 0, 23) && isTwoDigits(s, 3, 59) && isTwoDigits(s, 6, 59) &&
         (s.size() == 8 || isTwoDigits(s, 9, 99));
}

void checkTimeOfDay(const std::string& s) {
  const std::optional<tmz::Hundredths> t = tmz::parseTimeOfDay(s);
  if (t.has_value() != isTimeOfDay(s)) std::abort();
  if (!t) return;
  if (*t >= tmz::kHundredthsPerDay) std::abort();
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", *t / 360000, *t / 6000 % 60, *t / 100 % 60, *t % 100);
  if (s.size() == 11 ? s != text : s != std::string(text, 8)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  for (const std::string& a : args) checkTimeOfDay(a);
  try {
    const tmz::CommandLine cl = tmz::parseCommandLine(args);
    if (!cl.wavPath.empty() && !cl.headless) std::abort();
  } catch (const tmz::CommandLineError& e) {
    if (e.message.empty()) std::abort();
  }
  return 0;
}
