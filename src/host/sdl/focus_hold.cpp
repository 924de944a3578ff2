/*
 * Looks each window event up in a table whose rows set one hold reason and leave the other alone,
 * and returns the reasons after it.
 */
#include "host/sdl/focus_hold.h"

#include <array>
#include <optional>

namespace tmz {
namespace {

struct HoldChange {
  Uint8 event;
  std::optional<bool> unfocused;  // what the event sets; nothing: left as it was
  std::optional<bool> minimised;
};

constexpr auto kHoldChanges = std::to_array<HoldChange>({
    {SDL_WINDOWEVENT_FOCUS_LOST, true, std::nullopt},
    {SDL_WINDOWEVENT_FOCUS_GAINED, false, std::nullopt},
    {SDL_WINDOWEVENT_MINIMIZED, std::nullopt, true},
    {SDL_WINDOWEVENT_HIDDEN, std::nullopt, true},
    {SDL_WINDOWEVENT_RESTORED, std::nullopt, false},
    {SDL_WINDOWEVENT_MAXIMIZED, std::nullopt, false},
    {SDL_WINDOWEVENT_SHOWN, std::nullopt, false},
});

}  // namespace

// An event without a row, such as a move, gives the reasons back unchanged.
HoldReasons afterWindowEvent(HoldReasons reasons, Uint8 windowEvent) {
  for (const HoldChange& c : kHoldChanges) {
    if (c.event != windowEvent) continue;
    // Focus gained while minimised clears unfocused alone, so any() stays true until the window
    // shows again.
    reasons.unfocused = c.unfocused.value_or(reasons.unfocused);
    reasons.minimised = c.minimised.value_or(reasons.minimised);
  }
  return reasons;
}

}  // namespace tmz
