// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's settings, kept between runs in
// $XDG_CONFIG_HOME/tamazkaze/settings.conf (~/.config/tamazkaze/ when
// XDG_CONFIG_HOME is unset): the whole screen, the scaling, the window's
// size, the speaker's volume and mute, and a key map. The game's own
// three options are never kept; they last one run, as they always have.
//
// The file is lines of `name = value`; `#` starts a comment, on a line of
// its own or after a value:
//
//   fullscreen = no                 # yes or no
//   scaling = 4:3                   # 4:3, whole-blocks or square-pixels
//   window = 960x720                # the window's size when not on the whole screen
//   volume = 100                    # the speaker, 0 to 100 per cent
//   mute = no                       # yes or no
//   key KeyW = up                   # the physical key (its DOM code name)
//                                   # gives this PC key (a script's key name)
//
// A file with a bad line is ignored whole, with one line on standard
// error, and is not written over. The game writes it whole at the end of a
// run in a window, through a new file put in its place.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"
#include "host/sdl/window_layout.h"

namespace tmz {

struct WindowSettings {
  bool fullscreen = false;
  Scaling scaling = Scaling::Aspect;
  int windowWidth = 0, windowHeight = 0;  // 0: not known, the default size
  int volume = 100;
  bool mute = false;
  // Physical key (DOM code name, "KeyW") to the name of the PC key it
  // gives ("up"), in the order of the file.
  std::map<std::string, std::string> keys;
  bool operator==(const WindowSettings&) const = default;
};

// The settings a text holds; none, with `error` naming the line and what
// is wrong with it, when a line is bad. Missing lines keep the defaults.
std::optional<WindowSettings> parseWindowSettings(std::string_view text, std::string& error);

// The settings as the file keeps them, with a comment on each.
std::string formatWindowSettings(const WindowSettings& settings);

// The key map's presses by USB usage (SDL scancode) of the physical key.
std::map<int, KeyPress> keyMapPresses(const std::map<std::string, std::string>& keys);

// The settings file: $XDG_CONFIG_HOME/tamazkaze/settings.conf or
// ~/.config/tamazkaze/settings.conf; empty when neither is absolute.
std::filesystem::path windowSettingsPath(const std::optional<std::string>& configHome,
                                         const std::optional<std::string>& home);

// Reads the file. Missing: the defaults, and `keep` true. Bad: the
// defaults, one line on standard error, and `keep` false (the file is left
// for the player to mend).
WindowSettings loadWindowSettings(const std::filesystem::path& path, bool& keep);

// Writes the file whole, through a new file in the same folder put in its
// place (making the folders first); one line on standard error when it
// cannot.
void saveWindowSettings(const std::filesystem::path& path, const WindowSettings& settings);

}  // namespace tmz
