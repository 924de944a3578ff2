#include "presentation/pc.h"

namespace tmz {

Pc::Pc(Host& h, const Font& f) : host(h), font(f) { host.attachPicture(display); }

}  // namespace tmz
