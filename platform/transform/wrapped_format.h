// The wrapped file format that "strip" undoes and the content packer writes. Defined here once,
// for the client, the packer and the tests alike.
//
//   offset  size  field
//        0     4  magic "ACWF"
//        4     1  format version, 1
//        5     3  reserved, zero
//        8     4  payload length n, unsigned little-endian
//       12     4  CRC-32 of the plain payload, unsigned little-endian
//       16     n  the payload XORed with the wrap keystream (see transform_key.h)
//
// A file that does not start with the magic is not wrapped and is used as it is. A file that
// starts with it but fails any other check is corrupt. The checksum also catches a client whose
// key differs from the packer's, which would otherwise yield noise that looks like data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ashen::transform {

constexpr std::array<std::uint8_t, 4> kWrapMagic = {'A', 'C', 'W', 'F'};
constexpr std::uint8_t kWrapFormatVersion = 1;
constexpr std::size_t kWrapHeaderSize = 16;
// Payloads travel through the native interface, whose lengths are int32.
constexpr std::size_t kMaxWrappedPayload = 0x7FFFFFFF - kWrapHeaderSize;

enum class UnwrapStatus { NotWrapped, Unwrapped, Corrupt };

struct UnwrapResult {
  UnwrapStatus status = UnwrapStatus::NotWrapped;
  std::vector<std::uint8_t> payload;  // set when Unwrapped
  std::string_view problem;           // set when Corrupt: what check failed
};

// The wrapped form of `payload`; none when it is longer than kMaxWrappedPayload.
std::optional<std::vector<std::uint8_t>> Wrap(std::span<const std::uint8_t> payload);

UnwrapResult Unwrap(std::span<const std::uint8_t> file);

}  // namespace ashen::transform
