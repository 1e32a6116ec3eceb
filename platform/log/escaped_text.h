// Log text as the console and the log files show it. Gate answers, version lists and scripts
// reach the log, and a terminal obeys the control characters among them (retitle, clear, move
// the cursor), so these are written as visible escapes instead.
#pragma once

#include <string>
#include <string_view>

namespace ashen::log {

// `text` with every control character as "\x" and two lowercase hex digits per byte (ESC as the
// four characters \x1b): C0 controls, DEL, and C1 controls both as UTF-8 (U+0080-U+009F) and as
// lone bytes, which an 8-bit terminal reads as C1. Tab and line feed stay as they are: the log's
// own line format is made of them. Carriage return is escaped, since it lets a line overwrite
// what was printed before it. Other bytes, malformed UTF-8 included, are kept.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace ashen::log
