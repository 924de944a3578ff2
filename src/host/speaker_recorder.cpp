#include "host/speaker_recorder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "host/output_error.h"

namespace tmz {
namespace {

// Silence after the last change, so a fade and the high-pass settle.
constexpr MachineTime kTail = kInputClockHz / 4;
constexpr std::size_t kBlock = 4096;

[[noreturn]] void cannotWrite(const std::string& path, int error) {
  throw OutputError("cannot write the recording " + path + ": " + std::strerror(error));
}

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

SpeakerRecorder::SpeakerRecorder(std::string path) : path_(std::move(path)) {
  file_.reset(std::fopen(path_.c_str(), "wb"));
  if (!file_) cannotWrite(path_, errno);
}

void SpeakerRecorder::change(MachineTime at, std::uint32_t divisor) {
  while (!changes_.empty() && changes_.back().at >= at) changes_.pop_back();
  changes_.push_back({at, divisor});
}

void SpeakerRecorder::finish() {
  if (!file_) return;
  std::FILE* out = file_.get();
  const MachineTime end = (changes_.empty() ? 0 : changes_.back().at) + kTail;
  const std::size_t total = end * kRecordingSampleRate / kInputClockHz;
  const std::array<unsigned char, 44> header = wavHeader(static_cast<std::uint32_t>(2 * total));
  bool written = std::fwrite(header.data(), 1, header.size(), out) == header.size();

  // The synthesiser holds a limited number of changes: hand each over in
  // time for the block that may reach it.
  SpeakerSynth synth(kRecordingSampleRate);
  auto next = changes_.begin();
  std::array<std::int16_t, kBlock> samples{};
  std::array<unsigned char, 2 * kBlock> bytes{};
  for (std::size_t done = 0; done < total && written; done += kBlock) {
    const std::size_t n = std::min(kBlock, total - done);
    const std::uint64_t reach = done + n + 2 * SpeakerSynth::kLookaheadSamples;
    for (; next != changes_.end() && next->at * kRecordingSampleRate < reach * kInputClockHz; ++next)
      synth.change(next->at, next->divisor);
    synth.render(samples.data(), n);
    for (std::size_t i = 0; i < n; ++i) put(bytes, 2 * i, static_cast<std::uint16_t>(samples[i]), 2);
    written = std::fwrite(bytes.data(), 1, 2 * n, out) == 2 * n;
  }
  const int writeError = errno;
  const bool closed = std::fclose(file_.release()) == 0;
  if (!written) cannotWrite(path_, writeError);
  if (!closed) cannotWrite(path_, errno);
}

}  // namespace tmz
