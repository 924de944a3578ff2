// Placeholder: the turtle interpreter comes next.
#include "presentation/turtle.h"

#include "presentation/pc.h"

namespace tmz {

void drawCommands(Pc& pc, std::string_view) { pollEvents(pc); }

}  // namespace tmz
