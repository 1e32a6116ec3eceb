#include "platform/codec/digest.h"

#include <openssl/evp.h>

#include <new>

namespace ashen::codec {
namespace {

const EVP_MD* algorithmOf(DigestKind kind) { return kind == DigestKind::Md5 ? EVP_md5() : EVP_sha1(); }

Bytes digestOf(DigestKind kind, ByteView bytes) {
  Digest digest(kind);
  digest.Update(bytes);
  return digest.Finish();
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
