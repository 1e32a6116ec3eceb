#include "platform/codec/ed25519.h"

#include <openssl/evp.h>

#include <memory>

namespace ashen::codec {
namespace {

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using KeyHandle = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using ContextHandle = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

std::optional<Ed25519Key> RawKey(EVP_PKEY* key, int (*get)(const EVP_PKEY*, unsigned char*, size_t*)) {
  Ed25519Key raw{};
  std::size_t size = raw.size();
  if (get(key, raw.data(), &size) != 1 || size != raw.size()) return std::nullopt;
  return raw;
}

}  // namespace

std::optional<Ed25519KeyPair> GenerateEd25519KeyPair() {
  EVP_PKEY* generated = nullptr;
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                      EVP_PKEY_CTX_free);
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &generated) != 1) {
    return std::nullopt;
  }
  const KeyHandle key(generated);
  const auto privateKey = RawKey(key.get(), EVP_PKEY_get_raw_private_key);
  const auto publicKey = RawKey(key.get(), EVP_PKEY_get_raw_public_key);
  if (!privateKey || !publicKey) return std::nullopt;
  return Ed25519KeyPair{*privateKey, *publicKey};
}

std::optional<Ed25519Key> Ed25519PublicKeyOf(const Ed25519Key& privateKey) {
  const KeyHandle key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, privateKey.data(), privateKey.size()));
  if (!key) return std::nullopt;
  return RawKey(key.get(), EVP_PKEY_get_raw_public_key);
}

std::optional<Ed25519Signature> SignEd25519(const Ed25519Key& privateKey, ByteView message) {
  const KeyHandle key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, privateKey.data(), privateKey.size()));
  const ContextHandle context(EVP_MD_CTX_new());
  Ed25519Signature signature{};
  std::size_t size = signature.size();
  if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), signature.data(), &size, message.data(), message.size()) != 1 ||
      size != signature.size()) {
    return std::nullopt;
  }
  return signature;
}

bool VerifyEd25519(const Ed25519Key& publicKey, ByteView message, ByteView signature) {
  const KeyHandle key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
  const ContextHandle context(EVP_MD_CTX_new());
  return key && context && signature.size() == Ed25519Signature().size() &&
         EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
         EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

}  // namespace ashen::codec
