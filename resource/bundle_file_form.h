// The on-disk forms of an asset's file under the bundle folder, shared by the client and the
// content packer so that the packer writes exactly what the client reads.
//   Padded      a prefix of N bytes, then the bundle; the client opens the file at offset N, with
//               N = kPaddedBundleBase + the UTF-16 codes of the bundle name's first and last
//               characters (BundleNaming::GetBundleOffset).
//   Wrapped     the whole file is the wrapped format of platform/transform: the packer writes it
//               with transform::Wrap, the client unwraps it with Util::Strip and opens the bundle
//               from memory.
//   NotBundled  the asset's own file, copied as it is (videos, which are opened directly).
#pragma once

#include <cstdint>

namespace ashen {

enum class BundleFileForm { Padded, Wrapped, NotBundled };

// The base length B of the padded prefix. Changing it invalidates every padded bundle already
// shipped, in the package and in players' document folders alike.
inline constexpr std::int32_t kPaddedBundleBase = 64;

}  // namespace ashen
