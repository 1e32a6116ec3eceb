// Byte lengths of text in the GBK encoding (the width Chinese UI fields are measured in).
#pragma once

#include <cstddef>
#include <string_view>

namespace ashen::codec {

// The number of bytes `utf8` takes in GBK. A character GBK cannot hold, or a malformed UTF-8
// sequence, counts as the one byte of the '?' it would be replaced by.
std::size_t GbkByteLength(std::string_view utf8);

}  // namespace ashen::codec
