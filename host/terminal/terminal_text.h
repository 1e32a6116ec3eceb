// Text for a terminal: UI texts come from content and servers, so control characters (escape
// sequences among them) are never written as they are; and the columns a text takes, so that
// a view redrawn in place knows how many rows to go back over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ashen::host {

// The text with every control character (C0, DEL and C1, line breaks included) as a space.
// Bytes that are not UTF-8 become '?'.
std::string SanitizeForTerminal(std::string_view text);

// Columns on a terminal: East Asian wide characters take two, combining marks none.
std::size_t DisplayColumns(std::string_view text);

}  // namespace ashen::host
