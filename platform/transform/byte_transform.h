// The two byte transforms of the native library, with its C shape: (input, input length, out
// output length) -> a new buffer that FreeBuffer releases. An output length of 0 means "use the
// input unchanged"; the returned pointer is then null.
//   strip    unwraps a wrapped file (wrapped_format.h). Input that is not wrapped passes
//            through; corrupt wrapped input passes through too, with one warning in the engine
//            log, so that the caller fails on the bytes it gets.
//   escape   obfuscates the payload of a socket message of type 1; the game server undoes it
//            with unescape. The output has the input's length.
// Safe to call from any thread once the key is set (transform_key.h).
#pragma once

#include <cstdint>

namespace ashen::transform {

std::uint8_t* strip(const std::uint8_t* input, std::int32_t length, std::int32_t* outLength);
std::uint8_t* escape(const std::uint8_t* input, std::int32_t length, std::int32_t* outLength);
std::uint8_t* unescape(const std::uint8_t* input, std::int32_t length, std::int32_t* outLength);

void FreeBuffer(std::uint8_t* buffer);

}  // namespace ashen::transform
