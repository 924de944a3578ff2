// SPDX-License-Identifier: GPL-3.0-or-later
// The window pauses the machine while it has lost the keyboard or is out of
// sight, and only for changes its events showed.
#include "host/sdl/focus_pause.h"

#include <gtest/gtest.h>

namespace tmz {
namespace {

TEST(FocusPause, EachWindowEventSetsItsOwnReasonAndLeavesTheOther) {
  struct Case {
    PauseReasons before;
    Uint8 event;
    PauseReasons after;
  };
  const PauseReasons none{}, unfocused{true, false}, minimised{false, true}, both{true, true};
  const Case cases[] = {
      {none, SDL_WINDOWEVENT_FOCUS_LOST, unfocused},
      {minimised, SDL_WINDOWEVENT_FOCUS_LOST, both},
      {both, SDL_WINDOWEVENT_FOCUS_GAINED, minimised},
      {none, SDL_WINDOWEVENT_MINIMIZED, minimised},
      {unfocused, SDL_WINDOWEVENT_HIDDEN, both},
      {both, SDL_WINDOWEVENT_RESTORED, unfocused},
      {minimised, SDL_WINDOWEVENT_MAXIMIZED, none},
      {minimised, SDL_WINDOWEVENT_SHOWN, none},
      // Events that say nothing of focus or sight change nothing.
      {unfocused, SDL_WINDOWEVENT_EXPOSED, unfocused},
      {minimised, SDL_WINDOWEVENT_SIZE_CHANGED, minimised},
      {none, SDL_WINDOWEVENT_ENTER, none},
  };
  for (const Case& c : cases) {
    const PauseReasons after = afterWindowEvent(c.before, c.event);
    EXPECT_EQ(after, c.after) << "event " << int{c.event};
    EXPECT_EQ(after.any(), c.after.unfocused || c.after.minimised);
  }
}

}  // namespace
}  // namespace tmz
