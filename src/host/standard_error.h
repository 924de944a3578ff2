// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's messages on standard error.
#include <string>
#include <string_view>

namespace tmz {

// The text with every control byte (and every byte that is not part of a
// UTF-8 character) written as \xHH, so that a name or a line from a
// script cannot steer the terminal; line ends stay.
std::string printable(std::string_view text);

// Writes "tamazkaze: ", the line (printable) and a line end on standard
// error.
void writeStandardErrorLine(std::string_view line);

}  // namespace tmz
