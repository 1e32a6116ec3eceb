#include "platform/codec/digest.h"

#include <openssl/evp.h>

#include <new>

namespace ashen::codec {
namespace {

// Fetched once for the process: an algorithm named through the legacy accessors is looked up
// again by every initialisation, which costs more than hashing a short text.
const EVP_MD* algorithmOf(DigestKind kind) {
  static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
  static EVP_MD* const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  return kind == DigestKind::Md5 ? md5 : sha1;
}

Bytes digestOf(DigestKind kind, ByteView bytes) {
  Bytes result(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  // Fails only when OpenSSL cannot allocate, which is out-of-memory for us as well.
  if (EVP_Digest(bytes.data(), bytes.size(), result.data(), &size, algorithmOf(kind), nullptr) != 1) {
    throw std::bad_alloc();
  }
  result.resize(size);
  return result;
}

}  // namespace

void Digest::ContextDeleter::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Digest::Digest(DigestKind kind) : kind_(kind), context_(EVP_MD_CTX_new()) {
  // Both fail only when OpenSSL cannot allocate, which is out-of-memory for us as well.
  if (!context_ || EVP_DigestInit_ex(context_.get(), algorithmOf(kind_), nullptr) != 1) throw std::bad_alloc();
}

Digest::~Digest() = default;

void Digest::Update(ByteView bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size());
}

Bytes Digest::Finish() {
  Bytes result(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  EVP_DigestFinal_ex(context_.get(), result.data(), &size);
  result.resize(size);
  EVP_DigestInit_ex(context_.get(), algorithmOf(kind_), nullptr);
  return result;
}

Bytes Md5(ByteView bytes) { return digestOf(DigestKind::Md5, bytes); }
Bytes Sha1(ByteView bytes) { return digestOf(DigestKind::Sha1, bytes); }

}  // namespace ashen::codec
