// MD5 and SHA-1 digests over OpenSSL's EVP interface, whole or fed block by block.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/codec/bytes.h"

struct evp_md_ctx_st;

namespace ashen::codec {

enum class DigestKind { Md5, Sha1 };

class Digest {
 public:
  static constexpr std::size_t kMd5Size = 16;
  static constexpr std::size_t kSha1Size = 20;

  explicit Digest(DigestKind kind);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  void Update(ByteView bytes);
  // The digest of everything fed so far; the object starts over afterwards.
  Bytes Finish();

 private:
  struct ContextDeleter {
    void operator()(evp_md_ctx_st* context) const;
  };
  DigestKind kind_;
  std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
};

Bytes Md5(ByteView bytes);
Bytes Sha1(ByteView bytes);

}  // namespace ashen::codec
