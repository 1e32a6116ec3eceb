// The keystream is ChaCha20 with a key of SHA-256(purpose tag + setting) and a zero nonce. The
// nonce is fixed on purpose: wrapping must be deterministic, or every build would change the
// digest of every wrapped file and force players to download them all again.
#include "platform/transform/transform_key.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace ashen::transform {
namespace {

#ifndef ASHEN_TRANSFORM_KEY
#error "ASHEN_TRANSFORM_KEY must be defined by the build"
#endif

using DerivedKey = std::array<std::uint8_t, SHA256_DIGEST_LENGTH>;

struct DerivedKeys {
  DerivedKey wrap;
  DerivedKey escape;
};

DerivedKey derive(std::string_view purpose, std::string_view key) {
  std::string material(purpose);
  material.append(key);
  DerivedKey derived{};
  SHA256(reinterpret_cast<const unsigned char*>(material.data()), material.size(), derived.data());
  return derived;
}

DerivedKeys deriveAll(std::string_view key) { return {derive("ashen-wrap:", key), derive("ashen-escape:", key)}; }

DerivedKeys& keys() {
  static DerivedKeys instance = deriveAll(ASHEN_TRANSFORM_KEY);
  return instance;
}

struct CipherDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

}  // namespace

void TransformKey::Set(std::string_view key) { keys() = deriveAll(key); }
void TransformKey::RestoreDefault() { keys() = deriveAll(ASHEN_TRANSFORM_KEY); }

void TransformKey::ApplyKeystream(KeyUse use, std::span<std::uint8_t> bytes) {
  if (bytes.empty()) return;
  const DerivedKey& key = use == KeyUse::Wrap ? keys().wrap : keys().escape;
  const std::array<std::uint8_t, 16> counterAndNonce{};
  std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> context(EVP_CIPHER_CTX_new());
  if (!context || EVP_EncryptInit_ex(context.get(), EVP_chacha20(), nullptr, key.data(), counterAndNonce.data()) != 1) {
    throw std::bad_alloc();  // only an allocation failure stops a built-in cipher from starting
  }
  constexpr std::size_t kStep = std::numeric_limits<int>::max() / 64 * 64;  // whole ChaCha20 blocks
  for (std::size_t offset = 0; offset < bytes.size(); offset += kStep) {
    const int length = static_cast<int>(std::min(kStep, bytes.size() - offset));
    int written = 0;
    EVP_EncryptUpdate(context.get(), bytes.data() + offset, &written, bytes.data() + offset, length);
  }
}

}  // namespace ashen::transform
