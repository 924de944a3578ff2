#include "host/sdl/sdl_speaker.h"

#include <SDL.h>

#include <algorithm>

namespace tmz {
namespace {

// How far the sound lags behind machine time: enough to cover a few device
// buffers, little enough not to be heard.
constexpr MachineTime kLatency = millisecondsToCycles(40);

}  // namespace

std::unique_ptr<SdlSpeaker> SdlSpeaker::open(const SteadyMachineClock& clock) {
  std::unique_ptr<SdlSpeaker> speaker(new SdlSpeaker());
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SdlSpeaker::render;
  want.userdata = speaker.get();
  SDL_AudioSpec have{};
  // A device opens paused, so the callback does not run before the
  // synthesiser exists.
  speaker->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (speaker->device_ == 0) return nullptr;
  speaker->synth_ = std::make_unique<SpeakerSynth>(have.freq);
  speaker->origin_ = clock.now();
  SDL_PauseAudioDevice(speaker->device_, 0);
  return speaker;
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlSpeaker::change(MachineTime at, std::uint32_t divisor) {
  const MachineTime due = at + kLatency;
  // Changes from before the stream began take effect at its start.
  lastAt_ = std::max(lastAt_, due > origin_ ? due - origin_ : 0);
  std::lock_guard lock(mutex_);
  pending_.push_back({lastAt_, divisor});
}

void SdlSpeaker::render(void* self, std::uint8_t* stream, int bytes) {
  auto& speaker = *static_cast<SdlSpeaker*>(self);
  {
    std::lock_guard lock(speaker.mutex_);
    speaker.taken_.swap(speaker.pending_);
  }
  for (const Change& c : speaker.taken_) speaker.synth_->change(c.at, c.divisor);
  speaker.taken_.clear();
  speaker.synth_->render(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2);
}

}  // namespace tmz
