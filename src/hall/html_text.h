// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text put into a page or a link, made safe for it.
#include <string>
#include <string_view>

namespace tmz {

// Escapes &, <, >, " and ' for HTML text and attribute values.
std::string htmlEscaped(std::string_view text);
// Percent-encodes all but letters, digits and -._~ for a URL's query.
std::string urlEncoded(std::string_view text);
// Decodes %XX and + of a query value; nothing when it is malformed.
bool urlDecode(std::string_view text, std::string& out);

}  // namespace tmz
