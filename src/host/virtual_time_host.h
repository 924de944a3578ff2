// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the hosts on virtual time (headless, a scripted web page):
// machine time moves only when the game waits, jumping straight to the next
// action of the script, so a scripted run is deterministic and runs as fast
// as the game computes. A host on it adds its audio sink, its error line
// and what it does with the frames.
#include <vector>

#include "host/host.h"
#include "host/script.h"

namespace tmz {

class VirtualTimeHost : public Host {
 public:
  // `files` (which outlive the host) may come later, by setFiles.
  VirtualTimeHost(std::vector<ScriptAction> script, Hundredths startTimeOfDay, Files* files)
      : script_(std::move(script)), startTimeOfDay_(startTimeOfDay), files_(files) {
    setKeysWaiting(script_.keyDue(now_));
  }

  MachineTime now() override { return now_; }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override {
    script_.waitVirtual(now_, deadline, picture_, keys);
    setKeysWaiting(script_.keyDue(now_));
  }
  void takeKeys(std::vector<KeyPress>& keys) override {
    if (std::optional<KeyPress> key = script_.takeDueKey(now_)) keys.push_back(*key);
    setKeysWaiting(script_.keyDue(now_));
  }
  void attachPicture(const Picture& picture) override { picture_ = &picture; }
  Hundredths startTimeOfDay() override { return startTimeOfDay_; }
  Files& files() override { return *files_; }

 protected:
  void setFiles(Files& files) { files_ = &files; }
  bool scriptActive() const { return script_.active(); }
  // The frame the game draws; nullptr until attached.
  const Picture* picture() const { return picture_; }

  MachineTime now_ = 0;

 private:
  ScriptRunner script_;
  const Hundredths startTimeOfDay_;
  Files* files_;
  const Picture* picture_ = nullptr;
};

}  // namespace tmz
