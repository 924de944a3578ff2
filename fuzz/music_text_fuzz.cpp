// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the music texts: the reader gives records of sound (a tone at a
// divisor of the pitch table, a silence at the silent divisor, each at
// least a tick long) and a state within its bounds, the same for the text
// in upper case; and playing it keeps at most 38 records waiting, ends
// only in "Illegal function call", and a foreground text returns.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_pc.h"
#include "presentation/music.h"
#include "presentation/run_time_error.h"

namespace {

void checkState(const tmz::MusicState& s) {
  if (s.tempo < 32 || s.tempo > 255 || s.length < 1 || s.length > 64 || s.octave < 0 || s.octave > 6) std::abort();
}

void checkRecords(const tmz::MusicText& music) {
  for (const tmz::SoundRecord& r : music.records) {
    if (r.ticks < 1) std::abort();
    if (r.kind == tmz::SoundKind::Tone) {
      // Between the lowest note (C0, 65 Hz) and the highest (B6, 7902 Hz).
      if (r.divisor < tmz::kPitchClock / 7902 || r.divisor > tmz::kPitchClock / 65) std::abort();
    } else if (r.divisor != tmz::kSilentDivisor) {
      std::abort();
    }
  }
}

bool sameState(const tmz::MusicState& a, const tmz::MusicState& b) {
  return a.foreground == b.foreground && a.tempo == b.tempo && a.length == b.length && a.octave == b.octave &&
         a.articulation == b.articulation;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tmz::MusicState lower, upper;
  const tmz::MusicText read = tmz::readMusicText(lower, text);
  checkState(lower);
  checkRecords(read);
  const tmz::MusicText readUpper = tmz::readMusicText(upper, tmz::fuzz::upperCase(text));
  if (readUpper.records != read.records || readUpper.illegal != read.illegal || !sameState(lower, upper)) std::abort();

  // Played twice, so the second text meets the queue the first one left.
  tmz::fuzz::FuzzPc fuzz;
  tmz::Pc& pc = *fuzz.pc;
  for (int pass = 0; pass < 2; ++pass) {
    bool failed = false;
    try {
      tmz::playMusic(pc, text);
    } catch (const tmz::RuntimeError& error) {
      if (error.code != tmz::ErrorCode::IllegalFunctionCall || !read.illegal) std::abort();
      failed = true;
    }
    if (!failed && read.illegal) std::abort();
    std::size_t waiting = 0;
    for (const tmz::ScheduledRecord& r : pc.music.schedule) waiting += r.start > pc.host.now() ? 1 : 0;
    if (waiting > tmz::kMusicQueueSize) std::abort();
    if (!failed && pc.music.foreground && !pc.music.schedule.empty() &&
        tmz::foregroundWaitEnd(pc.music, pc.host.now()) > pc.host.now()) {
      std::abort();  // a foreground text returns only once its wait is over
    }
  }
  return 0;
}
