// SPDX-License-Identifier: GPL-3.0-or-later
// The notes in a recording of the speaker: where each sound starts after a
// silence and how long it lasts, in milliseconds. Reads a 16-bit mono WAV
// file (the headless --wav) or raw samples (SDL's disk audio driver).
//
//   onsets FILE RATE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: onsets FILE RATE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  const double rate = std::atof(argv[2]);
  std::size_t start = 0;
  if (bytes.size() > 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
    for (std::size_t i = 12; i + 8 <= bytes.size(); i += 8) {
      std::uint32_t size = 0;
      std::memcpy(&size, &bytes[i + 4], 4);
      if (std::memcmp(&bytes[i], "data", 4) == 0) {
        start = i + 8;
        break;
      }
      i += size;
    }
  }
  const std::size_t count = (bytes.size() - start) / 2;
  std::vector<std::int16_t> s(count);
  std::memcpy(s.data(), bytes.data() + start, count * 2);
  // A sound starts where the level first passes the threshold after 20 ms
  // below it, and ends at the last sample above it before the next such
  // silence.
  constexpr int kThreshold = 800;
  const auto quiet = static_cast<std::size_t>(0.020 * rate);
  std::size_t lastLoud = 0;
  bool sounding = false;
  std::size_t onset = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const bool loud = std::abs(int{s[i]}) > kThreshold;
    if (loud) {
      if (!sounding) {
        sounding = true;
        onset = i;
      }
      lastLoud = i;
    } else if (sounding && i - lastLoud > quiet) {
      std::printf("%.2f %.2f\n", 1000.0 * static_cast<double>(onset) / rate,
                  1000.0 * static_cast<double>(lastLoud - onset) / rate);
      sounding = false;
    }
  }
  if (sounding) {
    std::printf("%.2f %.2f\n", 1000.0 * static_cast<double>(onset) / rate,
                1000.0 * static_cast<double>(lastLoud - onset) / rate);
  }
  return 0;
}
