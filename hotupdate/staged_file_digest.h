// The MD5 of a staging file, taken on the main thread while the web I/O thread is still writing
// it: each frame hashes the bytes written since the last, so that the file is hashed once, read
// back from the file system's cache, and only its last bytes remain when the transfer ends.
// Hashing after the transfer would hold up the next start; hashing on the I/O thread would
// slow every transfer in flight.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/codec/digest.h"

namespace ashen {

class StagedFileDigest {
 public:
  explicit StagedFileDigest(std::filesystem::path staging);
  StagedFileDigest(const StagedFileDigest&) = delete;
  StagedFileDigest& operator=(const StagedFileDigest&) = delete;
  ~StagedFileDigest();

  // Hashes what has been written so far.
  void Feed();
  // Hashes the rest of the complete file; empty when it cannot be read.
  std::string Finish();

 private:
  bool read();

  std::filesystem::path staging_;
  int descriptor_ = -1;
  bool failed_ = false;
  codec::Digest digest_{codec::DigestKind::Md5};
  std::unique_ptr<std::uint8_t[]> buffer_;
};

}  // namespace ashen
