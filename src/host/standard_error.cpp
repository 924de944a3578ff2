#include "host/standard_error.h"

#include <iostream>

namespace tmz {

void writeStandardErrorLine(std::string_view line) { std::cerr << "tamazkaze: " << line << "\n"; }

}  // namespace tmz
