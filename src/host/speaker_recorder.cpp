// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/speaker_recorder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/output_error.h"
#include "host/stop_signals.h"

namespace tmz {
namespace {

// Silence after the last change, so a fade and the high-pass settle.
constexpr MachineTime kTail = kInputClockHz / 4;
constexpr std::size_t kBlock = 4096;

// Little-endian bytes.
template <std::size_t N>
void put(std::array<unsigned char, N>& bytes, std::size_t at, std::uint32_t v, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

std::array<unsigned char, 44> wavHeader(std::uint32_t dataBytes) {
  std::array<unsigned char, 44> h{};
  std::memcpy(h.data(), "RIFF", 4);
  put(h, 4, 36 + dataBytes, 4);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  put(h, 16, 16, 4);  // the format chunk's size
  put(h, 20, 1, 2);   // PCM
  put(h, 22, 1, 2);   // mono
  put(h, 24, kRecordingSampleRate, 4);
  put(h, 28, 2 * kRecordingSampleRate, 4);  // bytes per second
  put(h, 32, 2, 2);                         // bytes per sample
  put(h, 34, 16, 2);                        // bits per sample
  std::memcpy(h.data() + 36, "data", 4);
  put(h, 40, dataBytes, 4);
  return h;
}

}  // namespace

SpeakerRecorder::SpeakerRecorder(std::string path, std::uint64_t dataLimit)
    : file_(std::make_unique<OutputFile>(std::move(path), "the recording")), dataLimit_(dataLimit) {}

void SpeakerRecorder::change(MachineTime at, std::uint32_t divisor) {
  while (!changes_.empty() && changes_.back().at >= at) changes_.pop_back();
  changes_.push_back({at, divisor});
}

void SpeakerRecorder::finish() {
  if (!file_) return;
  const std::unique_ptr<OutputFile> out = std::move(file_);
  const MachineTime end = (changes_.empty() ? 0 : changes_.back().at) + kTail;
  const std::uint64_t wanted = end * kRecordingSampleRate / kInputClockHz;
  const std::uint64_t total = std::min<std::uint64_t>(wanted, dataLimit_ / 2);
  const std::array<unsigned char, 44> header = wavHeader(static_cast<std::uint32_t>(2 * total));
  out->write(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));

  // A stop signal that comes while this renders ends it; one that ended the
  // run before lets the recording of the run be written.
  const bool stoppedBefore = stopSignalCaught() != 0;
  // The synthesiser holds a limited number of changes: hand each over in
  // time for the block that may reach it.
  SpeakerSynth synth(kRecordingSampleRate);
  auto next = changes_.begin();
  std::array<std::int16_t, kBlock> samples{};
  std::array<char, 2 * kBlock> bytes{};
  for (std::uint64_t done = 0; done < total; done += kBlock) {
    if (!stoppedBefore) throwIfStopped();
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, total - done));
    const std::uint64_t reach = done + n + 2 * SpeakerSynth::kLookaheadSamples;
    for (; next != changes_.end() && next->at * kRecordingSampleRate < reach * kInputClockHz; ++next)
      synth.change(next->at, next->divisor);
    synth.render(samples.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto v = static_cast<std::uint16_t>(samples[i]);
      bytes[2 * i] = static_cast<char>(v & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(v >> 8);
    }
    out->write(std::string_view(bytes.data(), 2 * n));
  }
  out->commit();
  if (total < wanted) {
    throw OutputError("the recording " + out->path() + " stops at " + std::to_string(total / kRecordingSampleRate) +
                      " s, the most a WAV file holds (4 GiB); the rest of the run's sound is not in it");
  }
}

}  // namespace tmz
