#pragma once
// The program's messages on standard error.
#include <string_view>

namespace tmz {

// Writes "tamazkaze: ", the line and a line end on standard error.
void writeStandardErrorLine(std::string_view line);

}  // namespace tmz
