// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/focus_pause.h"

#include <array>
#include <optional>

namespace tmz {
namespace {

struct PauseChange {
  Uint8 event;
  std::optional<bool> unfocused;  // what the event sets; nothing: left as it was
  std::optional<bool> minimised;
};

// Each event has one row and each row sets one reason, so the order of the rows does not matter.
constexpr auto kPauseChanges = std::to_array<PauseChange>({
    {SDL_WINDOWEVENT_FOCUS_LOST, true, std::nullopt},
    {SDL_WINDOWEVENT_FOCUS_GAINED, false, std::nullopt},
    {SDL_WINDOWEVENT_MINIMIZED, std::nullopt, true},
    {SDL_WINDOWEVENT_HIDDEN, std::nullopt, true},
    {SDL_WINDOWEVENT_RESTORED, std::nullopt, false},
    {SDL_WINDOWEVENT_MAXIMIZED, std::nullopt, false},
    {SDL_WINDOWEVENT_SHOWN, std::nullopt, false},
});

}  // namespace

PauseReasons afterWindowEvent(PauseReasons reasons, Uint8 windowEvent) {
  for (const PauseChange& c : kPauseChanges) {
    if (c.event != windowEvent) continue;
    // An empty optional falls back to the present value: with both reasons true, FOCUS_GAINED
    // clears unfocused only, and any() stays true until a restored, maximised or shown event
    // clears the other.
    reasons.unfocused = c.unfocused.value_or(reasons.unfocused);
    reasons.minimised = c.minimised.value_or(reasons.minimised);
  }
  return reasons;
}

}  // namespace tmz
