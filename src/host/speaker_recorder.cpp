#include "host/speaker_recorder.h"

#include <array>
#include <fstream>
#include <iostream>

#include "host/speaker_synth.h"

namespace tmz {
namespace {

// Silence after the last change, so a fade and the high-pass settle.
constexpr MachineTime kTail = kInputClockHz / 4;
constexpr std::size_t kBlock = 4096;

void put16(std::ofstream& out, std::uint32_t v) {
  const std::array<char, 2> b = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
  out.write(b.data(), 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

SpeakerRecorder::SpeakerRecorder(std::string path) : path_(std::move(path)) {}

void SpeakerRecorder::change(MachineTime at, std::uint32_t divisor) {
  while (!changes_.empty() && changes_.back().at >= at) changes_.pop_back();
  changes_.push_back({at, divisor});
}

SpeakerRecorder::~SpeakerRecorder() {
  SpeakerSynth synth(kRecordingSampleRate);
  for (const Change& c : changes_) synth.change(c.at, c.divisor);
  const MachineTime end = (changes_.empty() ? 0 : changes_.back().at) + kTail;
  const std::size_t total = end * kRecordingSampleRate / kInputClockHz;
  std::vector<std::int16_t> samples(total);
  for (std::size_t done = 0; done < total; done += kBlock)
    synth.render(samples.data() + done, std::min(kBlock, total - done));

  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  const auto dataBytes = static_cast<std::uint32_t>(2 * total);
  out.write("RIFF", 4);
  put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);  // the format chunk's size
  put16(out, 1);   // PCM
  put16(out, 1);   // mono
  put32(out, kRecordingSampleRate);
  put32(out, 2 * kRecordingSampleRate);  // bytes per second
  put16(out, 2);                         // bytes per sample
  put16(out, 16);                        // bits per sample
  out.write("data", 4);
  put32(out, dataBytes);
  for (const std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  out.close();
  if (!out) std::cerr << "tamazkaze: cannot write the recording " << path_ << "\n";
}

}  // namespace tmz
