// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host the game thread talks to when it runs in a window: machine time
// on the real clock, key presses handed over by the display thread, and the
// newest picture handed back to it. Knows nothing of SDL itself: the display
// thread feeds it keys and is woken through a callback.
//
// Machine time moves only while the game waits, as on the headless host: a
// wait ends at its deadline, or at the machine time a key arrived, and the
// clock holds still while the game computes. So the game sees the same
// times in both hosts for the same keys, and a window run can be replayed.
//
// The picture is handed over when the game is about to wait, so the display
// gets what the game has drawn when it rests, never a step half drawn: at
// most one picture per emulated frame, and a change drawn in a frame that
// already had its picture goes out in the next one (FramePacer says when).
// A wait as short as the retrace window is not slept: machine time moves
// on at once, so the game wakes once a frame.
//
// A wait that no key ends (passUntil: the retrace, a note) is not slept
// either while the game has nothing new to show: machine time runs ahead
// of the real clock, up to kMostAhead, and the thread sleeps only where the
// player could tell: before a picture is handed over, a sound is set, a key
// wait begins or the game looks at its keyboard (catchUp). Between those
// points the keys it takes go only into the keyboard buffer, which nothing
// reads until the next of them, so the game runs as if it had slept in
// every frame; at the slow speeds it wakes once a step, not once a frame.
//
// The display thread can pause the whole machine (while the window is in
// the background): the clock stops, keys wait, and the game, at its next
// wait, sleeps until the machine is resumed and runs on from the same
// cycle.
//
// Threads and locks: the game thread runs the game and calls this host;
// the event (display) thread presses keys, holds and closes, and takes the
// pictures. inputMutex_ guards the keys, the hold and the clock's hold;
// pictureMutex_ guards the published picture alone. Neither is held while
// calling out (the speaker, pictureReady_) or while taking the other, so
// no order between them arises. The speaker's own locks, with the audio
// callback and the device keeper, are in sdl_speaker.h.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "host/frame_pacer.h"
#include "host/host.h"
#include "host/script.h"
#include "host/sdl/frame_stats.h"
#include "host/sdl/picture_changes.h"
#include "host/sdl/steady_machine_clock.h"
#include "host/sdl/thread_wake.h"

namespace tmz {

class RealTimeHost final : public Host {
 public:
  using SpeakerOut = std::function<void(MachineTime at, std::uint32_t divisor)>;
  using Wake = std::function<void()>;

  // `frameReady` is called (on the game thread) when a new picture waits
  // for takeFrame; `speaker` may be empty (no sound). `files` outlive
  // the host.
  RealTimeHost(SteadyMachineClock& clock, std::vector<ScriptAction> script, Hundredths startTimeOfDay,
               SpeakerOut speaker, Wake frameReady, Files& files);

  // The game thread's side.
  MachineTime now() override;
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override;
  void passUntil(MachineTime deadline, std::vector<KeyPress>& keys) override;
  void catchUp() override;
  void takeKeys(std::vector<KeyPress>& keys) override;
  void attachPicture(const Picture& picture) override { picture_ = &picture; }
  Hundredths startTimeOfDay() override;
  void setSpeaker(MachineTime at, std::uint32_t divisor) override;
  Files& files() override { return files_; }
  void writeErrorLine(std::string_view line) override;

  // The display thread's side.
  void pressKey(const KeyPress& key);
  // The window was closed: every further call of the game thread throws
  // HostExit, and a waiting game thread wakes at once.
  void close();
  // A stop signal ends a held game too: as a closed window.
  void stopFromOutside() override { close(); }
  // Pauses the machine, or resumes it.
  void pause(bool paused);
  // Copies the newest published frame into `out` when it differs from it.
  bool takeFrame(Picture& out);
  // The same for the display's own copy, `out` being the picture of every
  // call before: only the parts changed since then are copied, and added
  // to `changed`.
  bool takeChanges(Picture& out, std::vector<PictureRect>& changed);

  // The pictures published and overtaken and the wake-up lateness; read
  // once the game thread has ended.
  FrameStats stats() const { return stats_; }

  // The farthest machine time runs ahead of the real clock in passes.
  static constexpr MachineTime kMostAhead = frameStart(16);

 private:
  void checkOpen() const;
  // Takes the keys that arrived, unless the machine is paused; called with
  // inputMutex_ held.
  void takeArrivedLocked(std::vector<KeyPress>& keys);
  // Sets the keys-waiting flag from what is waiting; the first takes
  // inputMutex_, the second is called with it held.
  void refreshKeysWaiting();
  void refreshKeysWaitingLocked();
  // Hands the picture over when it changed and a new frame began since the
  // last hand-over, so the display gets at most one picture per frame.
  void publish(MachineTime t);

  SteadyMachineClock& clock_;
  ScriptRunner script_;
  const Hundredths startTimeOfDay_;
  const SpeakerOut speaker_;
  const Wake frameReady_;
  Files& files_;
  const Picture* picture_ = nullptr;

  // Game thread only.
  MachineTime now_ = 0;
  FramePacer pacer_;
  FrameStats stats_;

  std::atomic<bool> closed_{false};
  std::mutex inputMutex_;
  ThreadWake inputArrived_;
  std::vector<KeyPress> arrived_;   // guarded by inputMutex_
  bool paused_ = false;             // guarded by inputMutex_
  std::uint64_t pauseChanges_ = 0;  // guarded by inputMutex_

  std::mutex pictureMutex_;
  Picture published_;  // written under pictureMutex_ by the game thread, which alone may read it without
  // What changed in published_ since takeChanges last took it.
  std::vector<PictureRect> untaken_;  // guarded by pictureMutex_
  std::vector<PictureRect> found_;    // game thread only
  std::atomic<bool> frameWaiting_{false};
};

}  // namespace tmz
