// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the recording reader, the one parser of files that players share,
// and replays what it reads. Any text is read or refused with a message
// that names its line; a recording that is read says the same when written
// out again and read once more; and it replays on the shipped levels,
// within a small budget of the game's waits, without a crash or a hang and
// never past its recorded end.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "host/game_file_names.h"
#include "host/memory_files.h"
#include "program/game_replay.h"
#include "program/recording_file.h"

namespace {

using namespace tmz;

constexpr std::string_view kSource = "fuzz.tmzrec";
constexpr int kWaitBudget = 400;

// Virtual time that jumps to each deadline, no keys of its own, and an end
// to the run after a few hundred waits.
class BudgetHost final : public Host {
 public:
  explicit BudgetHost(Files& files) : files_(files) { setKeysWaiting(false); }
  MachineTime now() override { return now_; }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>&) override {
    if (deadline > kLongestRecordedRun + kInputClockHz) std::abort();  // past any recorded end
    if (++waits_ > kWaitBudget) {
      spent = true;
      throw HostExit{HostExit::Reason::ScriptEnded};
    }
    if (deadline > now_) now_ = deadline;
  }
  void takeKeys(std::vector<KeyPress>&) override {}
  void attachPicture(const Picture&) override {}
  Hundredths startTimeOfDay() override { return 0; }
  void setSpeaker(MachineTime, std::uint32_t) override {}
  Files& files() override { return files_; }
  void writeErrorLine(std::string_view) override {}

  bool spent = false;

 private:
  Files& files_;
  MachineTime now_ = 0;
  int waits_ = 0;
};

const std::string& shippedLevels() {
  static const std::string levels = [] {
    std::ifstream in(std::string(TMZ_GAME_DIR) + "/Levels.dat", std::ios::binary);
    if (!in) std::abort();
    return std::string{std::istreambuf_iterator<char>(in), {}};
  }();
  return levels;
}

// The recording as the writer would write it: header, then every line.
std::string writtenOut(const Recording& r) {
  std::string text = headerText(r.header);
  for (const RecordingLine& line : r.events) text += line.text + "\n";
  return text;
}

bool sameKeys(const std::vector<RecordedKey>& a, const std::vector<RecordedKey>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].poll != b[i].poll || a[i].cycle != b[i].cycle || a[i].key.charCode != b[i].key.charCode ||
        a[i].key.scanCode != b[i].key.scanCode || a[i].key.modifier != b[i].key.modifier)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Recording recording;
  try {
    recording = parseRecording(text, kSource);
  } catch (const RecordingError& error) {
    // "fuzz.tmzrec:LINE: what is wrong"
    const std::string_view message = error.what();
    if (!message.starts_with(std::string(kSource) + ":")) std::abort();
    const std::size_t digits = message.find_first_not_of("0123456789", kSource.size() + 1);
    if (digits == kSource.size() + 1 || digits == std::string_view::npos || message.substr(digits, 2) != ": ")
      std::abort();
    return 0;
  }

  // Written out and read again, the same recording.
  Recording again;
  try {
    again = parseRecording(writtenOut(recording), kSource);
  } catch (const RecordingError&) {
    std::abort();
  }
  if (!sameKeys(again.keys, recording.keys) || again.end.at.polls != recording.end.at.polls ||
      again.end.at.cycle != recording.end.at.cycle || again.events.size() != recording.events.size())
    std::abort();
  for (std::size_t i = 0; i < again.events.size(); ++i) {
    if (again.events[i].text != recording.events[i].text) std::abort();
  }

  // The replay, on the shipped levels whatever the recording names.
  MemoryFiles files;
  files.contents[kLevelsFileName] = shippedLevels();
  if (recording.header.highScores) files.contents[kHighScoresFileName] = *recording.header.highScores;
  BudgetHost host(files);
  const ReplayOutcome outcome = replayGame(host, recording, kSource, {}, true);
  if (!host.spent && outcome.run.end.at.cycle > recording.end.at.cycle) std::abort();
  if (outcome.matches() && host.spent) std::abort();
  return 0;
}
