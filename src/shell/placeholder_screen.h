#pragma once
// A plain stand-in for a screen that is not built yet.
#include <string_view>

#include "shell/entry.h"

namespace tmz {

struct Game;

// Shows the name of the screen until a key is pressed, then clears the
// screen and continues at the title.
Entry showPlaceholder(Game& game, std::string_view name);

}  // namespace tmz
