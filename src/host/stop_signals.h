// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGINT, SIGTERM and SIGHUP end the game the way closing its window does:
// the game's next call into its host throws HostExit, so an unfinished save
// is discarded and the old file stays, and the program ends with the
// shell's status for the signal (exit_status::stoppedBy: 130, 143, 129).
#include <signal.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

#include "host/host.h"

namespace tmz {

// While one lives, the three signals are caught; the handler only notes
// which came first, and the game stops at its next poll point. For a host
// that sleeps (a held window's) it also wakes a thread of its own, which
// stops the host of the StoppableHost (Host::stopFromOutside), so that the
// game ends at once too; a host that never sleeps (the headless one) needs
// no such thread, and its process starts and ends sooner without one. A
// second signal of the same kind ends the program at once, as it would
// have without the game.
class StopSignals {
 public:
  // Watcher::None for a host that never sleeps.
  enum class Watcher { Thread, None };
  explicit StopSignals(Watcher watcher = Watcher::Thread);
  // Puts the handlers back as they were.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked the program to stop, or 0.
  int caught() const;

 private:
  std::array<struct sigaction, 3> previous_{};  // SIGINT, SIGTERM, SIGHUP
  std::thread watcher_;
};

// The stop signal caught while StopSignals lives, or 0: for calls that
// wait outside the game (an output's open or write), which end when one
// comes.
int stopSignalCaught();
// Throws HostExit with Reason::Signal when a stop signal was caught.
void throwIfStopped();
// A descriptor that becomes readable when a stop signal is caught, for a
// call that waits with poll(); -1 while no StopSignals lives.
int stopSignalFd();

// A host that passes every call on to another, but throws HostExit with
// Reason::Signal at the first call after a stop signal was caught (reading
// the clock aside). Its poll points read the inner host's keys-waiting flag,
// so a game with no keys coming runs as fast as on the bare host; a caught
// signal raises the flag, so the next poll point calls in and stops.
class StoppableHost final : public ForwardingHost {
 public:
  StoppableHost(Host& inner, const StopSignals& signals);
  ~StoppableHost() override;
  StoppableHost(const StoppableHost&) = delete;
  StoppableHost& operator=(const StoppableHost&) = delete;

  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override;
  void passUntil(MachineTime deadline, std::vector<KeyPress>& keys) override;
  void takeKeys(std::vector<KeyPress>& keys) override;
  Hundredths startTimeOfDay() override;
  void setSpeaker(MachineTime at, std::uint32_t divisor) override;

 private:
  void checkNotStopped() const;
  void keepAsking();

  const StopSignals& signals_;
};

}  // namespace tmz
