// The numbers of a dot-separated content version text ("1.2.1711008000") and their order. The
// version value of the hot update and the version comparison of the resource layer share them,
// so both read and order version texts alike.
#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace ashen {

struct VersionNumbers {
  std::int32_t Main = 0;
  std::int32_t Sub = 0;
  std::int32_t Fix = 0;

  friend auto operator<=>(const VersionNumbers&, const VersionNumbers&) = default;
};

// The first three dot-separated parts as decimal 32-bit integers; each may carry a sign and
// surrounding white space, and an empty part is 0. Parsing stops silently at the first part that
// is missing, not a number or out of range, keeping the numbers read so far. Further parts are
// ignored.
VersionNumbers ParseVersionNumbers(std::string_view text);

// `text` without the leading and trailing white space (space, tab, line breaks, vertical tab,
// form feed) that hand-edited stage and version files carry.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace ashen
