// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>

namespace tmz {
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach nothing but static storage: this is the one
// place the program keeps such state. Lock-free, so the handler may set it.
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The host whose poll points must call in after a signal, and how many
// handlers are reaching it right now: its destructor waits for those, so a
// handler never touches a host that has gone.
std::atomic<Host*> stoppedHost{nullptr};
static_assert(std::atomic<Host*>::is_always_lock_free);
std::atomic<int> handlersInside{0};

// Posted by the handler (sem_post may be called there), waited for by the
// watcher thread, which may do what a handler may not: take a lock and wake
// a sleeping game.
sem_t signalPosted;
std::atomic<bool> watcherEnds{false};
// The host the watcher stops, and the lock that keeps it alive meanwhile.
std::mutex watchedMutex;
Host* watchedHost = nullptr;  // guarded by watchedMutex

// A pipe the handler writes a byte into: calls that wait for an output in
// any thread wait for its read end too (write may be called in a handler).
std::array<int, 2> stopPipe = {-1, -1};

extern "C" void noteStopSignal(int signal) {
  const int saved = errno;
  int none = 0;
  caughtSignal.compare_exchange_strong(none, signal);
  handlersInside.fetch_add(1);
  if (Host* host = stoppedHost.load()) host->askAtNextPoll();
  handlersInside.fetch_sub(1);
  sem_post(&signalPosted);
  if (stopPipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t wrote = ::write(stopPipe[1], &byte, 1);
  }
  errno = saved;
}

void watchForStops() {
  // The signals go to the threads that may be waiting in a call they end.
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal : kStopSignals) sigaddset(&stops, signal);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  for (;;) {
    if (sem_wait(&signalPosted) != 0) continue;  // interrupted by a signal: it posts too
    if (watcherEnds.load()) return;
    std::lock_guard lock(watchedMutex);
    if (watchedHost != nullptr) watchedHost->stopFromOutside();
  }
}

}  // namespace

StopSignals::StopSignals(Watcher watcher) {
  caughtSignal.store(0);
  sem_init(&signalPosted, 0, 0);
  if (::pipe2(stopPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) stopPipe = {-1, -1};
  watcherEnds.store(false);
  if (watcher == Watcher::Thread) watcher_ = std::thread(watchForStops);
  struct sigaction action {};
  action.sa_handler = noteStopSignal;
  sigemptyset(&action.sa_mask);
  // A call that waits (an open of a FIFO with no reader, a write to a full
  // pipe) is interrupted, so that the program can stop whatever it waits
  // for; a second signal of the kind is not caught.
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &action, &previous_[i]);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &previous_[i], nullptr);
  watcherEnds.store(true);
  sem_post(&signalPosted);
  if (watcher_.joinable()) watcher_.join();
  sem_destroy(&signalPosted);
  for (int& end : stopPipe) {
    if (end >= 0) ::close(std::exchange(end, -1));
  }
  caughtSignal.store(0);
}

int StopSignals::caught() const { return stopSignalCaught(); }

int stopSignalCaught() { return caughtSignal.load(std::memory_order_relaxed); }

int stopSignalFd() { return stopPipe[0]; }

void throwIfStopped() {
  if (const int signal = stopSignalCaught(); signal != 0) throw HostExit{HostExit::Reason::Signal, signal};
}

void StoppableHost::checkNotStopped() const {
  if (const int signal = signals_.caught(); signal != 0) throw HostExit{HostExit::Reason::Signal, signal};
}

StoppableHost::StoppableHost(Host& inner, const StopSignals& signals)
    : ForwardingHost(inner, KeysWaiting::FromInner), signals_(signals) {
  stoppedHost.store(this);
  {
    std::lock_guard lock(watchedMutex);
    watchedHost = &inner;
  }
  if (signals_.caught() != 0) askAtNextPoll();
}

StoppableHost::~StoppableHost() {
  Host* self = this;
  stoppedHost.compare_exchange_strong(self, nullptr);
  // A handler that loaded the pointer before it was cleared is a few
  // instructions from done.
  while (handlersInside.load() != 0) std::this_thread::yield();
  std::lock_guard lock(watchedMutex);
  if (watchedHost == &inner()) watchedHost = nullptr;
}

// The inner host sets its flag anew as it hands keys over; a signal caught
// meanwhile must not be lost.
void StoppableHost::keepAsking() {
  if (signals_.caught() != 0) askAtNextPoll();
}

// Reading the clock never stops the game: a recording reads it as a wait
// returns, and the stop then comes at the game's next call of its own.

void StoppableHost::waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  checkNotStopped();
  inner().waitUntil(deadline, keys);
  keepAsking();
}

void StoppableHost::passUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  checkNotStopped();
  inner().passUntil(deadline, keys);
  keepAsking();
}

void StoppableHost::takeKeys(std::vector<KeyPress>& keys) {
  checkNotStopped();
  inner().takeKeys(keys);
  keepAsking();
}

Hundredths StoppableHost::startTimeOfDay() {
  checkNotStopped();
  return inner().startTimeOfDay();
}

void StoppableHost::setSpeaker(MachineTime at, std::uint32_t divisor) {
  checkNotStopped();
  inner().setSpeaker(at, divisor);
}

}  // namespace tmz
