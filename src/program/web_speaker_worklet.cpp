// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker for the page's AudioWorklet (web/speaker_worklet.js): the
// worklet's speaker, with the game's band-limited synthesiser, as a small
// WebAssembly module of its own that the audio thread runs. Machine times
// come as doubles, exact for far longer than any run.
#include "host/web/worklet_speaker.h"

namespace {

tmz::MachineTime cycles(double t) { return t <= 0 ? 0 : static_cast<tmz::MachineTime>(t); }

}  // namespace

extern "C" {

__attribute__((used)) tmz::WorkletSpeaker* tmz_speaker_make(int sampleRate) {
  return new tmz::WorkletSpeaker(sampleRate);
}

__attribute__((used)) void tmz_speaker_change(tmz::WorkletSpeaker* s, double at, unsigned divisor) {
  s->change(cycles(at), divisor);
}

// The next `count` samples, rendered at machine time `now`; where they lie
// in the module's memory.
__attribute__((used)) const float* tmz_speaker_render(tmz::WorkletSpeaker* s, int count, double now) {
  return s->render(count < 0 ? 0 : static_cast<std::size_t>(count), cycles(now));
}

__attribute__((used)) void tmz_speaker_restart(tmz::WorkletSpeaker* s) { s->restart(); }

__attribute__((used)) double tmz_speaker_lead_ms(tmz::WorkletSpeaker* s) {
  return tmz::cyclesToSeconds(s->lead()) * 1000;
}

// The lags of the changes rendered since the last call: how many, and
// where they lie in the module's memory.
__attribute__((used)) int tmz_speaker_lag_count(tmz::WorkletSpeaker* s) { return static_cast<int>(s->lagCount()); }
__attribute__((used)) const double* tmz_speaker_take_lags(tmz::WorkletSpeaker* s) {
  const double* lags = s->lags();
  s->clearLags();
  return lags;
}

__attribute__((used)) double tmz_speaker_late(tmz::WorkletSpeaker* s) { return static_cast<double>(s->late()); }

}  // extern "C"
