// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An emulated PC for the fuzz targets: virtual time that jumps to each
// deadline, no keys, files in memory, the speaker's changes kept. A wait
// past a week of machine time is a hang, and aborts.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/memory_files.h"
#include "presentation/pc.h"

namespace tmz::fuzz {

class FuzzHost final : public Host {
 public:
  // No keys ever arrive: poll points need not ask.
  FuzzHost() { setKeysWaiting(false); }

  MachineTime now() override { return now_; }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>&) override {
    if (deadline > kWeek) std::abort();
    now_ = deadline > now_ ? deadline : now_;
  }
  void takeKeys(std::vector<KeyPress>&) override {}
  void attachPicture(const Picture&) override {}
  Hundredths startTimeOfDay() override { return 0; }
  void setSpeaker(MachineTime at, std::uint32_t divisor) override { speaker.push_back({at, divisor}); }
  Files& files() override { return memory; }
  void writeErrorLine(std::string_view) override {}

  struct Change {
    MachineTime at;
    std::uint32_t divisor;
  };
  std::vector<Change> speaker;
  MemoryFiles memory;

 private:
  static constexpr MachineTime kWeek = 7ULL * 24 * 3600 * kInputClockHz;
  MachineTime now_ = 0;
};

// A host and a PC on it with its screen open.
struct FuzzPc {
  FuzzPc() : pc(std::make_unique<Pc>(host)) { openScreen(*pc); }
  FuzzHost host;
  std::unique_ptr<Pc> pc;
};

// `text` with its letters in upper case.
inline std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace tmz::fuzz
