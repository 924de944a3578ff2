// Placeholder: silence until the synthesiser is written.
#include "host/speaker_synth.h"

#include <algorithm>

namespace tmz {

struct SpeakerSynth::Impl {
  int sampleRate;
};

SpeakerSynth::SpeakerSynth(int sampleRate) : impl_(std::make_unique<Impl>(Impl{sampleRate})) {}
SpeakerSynth::~SpeakerSynth() = default;
int SpeakerSynth::sampleRate() const { return impl_->sampleRate; }
void SpeakerSynth::change(MachineTime, std::uint32_t) {}
void SpeakerSynth::render(std::int16_t* out, std::size_t count) { std::fill(out, out + count, std::int16_t{0}); }

}  // namespace tmz
