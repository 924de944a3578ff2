#include "host/speaker_recorder.h"

namespace tmz {

SpeakerRecorder::SpeakerRecorder(std::string path) : path_(std::move(path)) {}

SpeakerRecorder::~SpeakerRecorder() = default;

void SpeakerRecorder::change(MachineTime at, std::uint32_t divisor) { changes_.push_back({at, divisor}); }

}  // namespace tmz
