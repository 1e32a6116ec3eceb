// Ed25519 signatures over OpenSSL's EVP interface: detached signatures of whole messages, keys as
// their raw 32 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/codec/bytes.h"

namespace ashen::codec {

using Ed25519Key = std::array<std::uint8_t, 32>;
using Ed25519Signature = std::array<std::uint8_t, 64>;

struct Ed25519KeyPair {
  Ed25519Key privateKey;
  Ed25519Key publicKey;
};

// A fresh pair from the system's random source; none when it cannot be had.
std::optional<Ed25519KeyPair> GenerateEd25519KeyPair();
// The public half of `privateKey`.
std::optional<Ed25519Key> Ed25519PublicKeyOf(const Ed25519Key& privateKey);
std::optional<Ed25519Signature> SignEd25519(const Ed25519Key& privateKey, ByteView message);
// True only for a signature of exactly `message` by the holder of `publicKey`.
bool VerifyEd25519(const Ed25519Key& publicKey, ByteView message, ByteView signature);

}  // namespace ashen::codec
