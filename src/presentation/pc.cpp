// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/pc.h"

namespace tmz {

// Attaches the display once all members exist; the destructor closes the file.
Pc::Pc(Host& h, const Font& f) : host(h), font(f) { host.attachPicture(display); }

Pc::~Pc() { closeFileAfterError(*this); }

}  // namespace tmz
