// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/speaker_timing.h"

#include <algorithm>
#include <cmath>

namespace tmz {
SpeakerTiming::SpeakerTiming(int sampleRate, MachineTime lead, double riseWeight)
    : cyclesPerSample_(static_cast<double>(kInputClockHz) / sampleRate), lead_(lead), riseWeight_(riseWeight) {}

double SpeakerTiming::streamTimeOf(std::uint64_t position) const {
  return static_cast<double>(position) * cyclesPerSample_;
}

void SpeakerTiming::atCallback(MachineTime now, std::uint64_t position, MachineTime earliest, bool silent) {
  const double ideal = static_cast<double>(now) - static_cast<double>(lead_) - streamTimeOf(position);
  if (!anchored_) {
    // A change already late starts the stream: its tune keeps its pace.
    const double first = earliest == kNever ? ideal : static_cast<double>(earliest) - streamTimeOf(position);
    origin_ = std::min(ideal, first);
    average_ = ideal;
    anchored_ = true;
    return;
  }
  // Callbacks are never early, only late: the earliest ones show the
  // device's own pace, so the estimate keeps to the lower edge.
  average_ = ideal < average_ ? ideal : average_ + (ideal - average_) * riseWeight_;
  const double drift = average_ - origin_;
  if (silent || drift < -kEarlyLimit || drift > kLateLimit) origin_ = average_;
}

MachineTime SpeakerTiming::place(MachineTime at) {
  const double onStream = static_cast<double>(at) - origin_;
  MachineTime stream = onStream > 0 ? static_cast<MachineTime>(std::llround(onStream)) : 0;
  if (placedAny_ && at > lastAt_) stream = std::max(stream, lastStream_ + 1);
  placedAny_ = true;
  lastAt_ = at;
  lastStream_ = stream;
  return stream;
}

}  // namespace tmz
