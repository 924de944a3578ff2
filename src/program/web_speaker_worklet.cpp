// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker for the page's AudioWorklet (web/speaker_worklet.js): the web
// host's speaker, with the game's band-limited synthesiser, as a small
// WebAssembly module of its own that the audio thread runs. Machine times
// come as doubles, exact for far longer than any run.
#include <memory>
#include <vector>

#include "host/web/web_speaker.h"

namespace {

struct WorkletSpeaker {
  tmz::WebSpeaker speaker;
  std::vector<float> out = std::vector<float>(tmz::WebSpeaker::kMaxRender);
};

tmz::MachineTime cycles(double t) { return t <= 0 ? 0 : static_cast<tmz::MachineTime>(t); }

}  // namespace

extern "C" {

__attribute__((used)) WorkletSpeaker* tmz_speaker_make(int sampleRate, double latencyMs, double clockNow) {
  const auto latency = static_cast<tmz::MachineTime>(latencyMs * static_cast<double>(tmz::kInputClockHz) / 1000.0);
  return new WorkletSpeaker{tmz::WebSpeaker(sampleRate, cycles(clockNow), latency)};
}

__attribute__((used)) void tmz_speaker_change(WorkletSpeaker* s, double at, unsigned divisor) {
  s->speaker.change(cycles(at), divisor);
}

// The next `count` samples; where they lie in the module's memory.
__attribute__((used)) float* tmz_speaker_render(WorkletSpeaker* s, int count, double clockNow) {
  const auto n = static_cast<std::size_t>(count) > s->out.size() ? s->out.size() : static_cast<std::size_t>(count);
  s->speaker.render(s->out.data(), n, cycles(clockNow));
  return s->out.data();
}

__attribute__((used)) void tmz_speaker_resync(WorkletSpeaker* s, double clockNow) {
  s->speaker.resync(cycles(clockNow));
}

__attribute__((used)) double tmz_speaker_lead_ms(WorkletSpeaker* s, double at) { return s->speaker.leadMs(cycles(at)); }

}  // extern "C"
