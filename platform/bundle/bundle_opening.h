// The steps of opening a bundle: read and check the header, then read and check the table.
// Synchronous opens run them in one go; asynchronous ones a byte budget at a time, frame by
// frame. A failure is logged once, when the result is taken.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/bundle/bundle_format.h"
#include "platform/bundle/byte_source.h"

namespace ashen::bundle {

class BundleOpening {
 public:
  explicit BundleOpening(std::unique_ptr<ByteSource> source);
  // An opening that has already failed (the source could not be opened): `where` names it.
  BundleOpening(std::string where, std::string failure);

  // Reads at most `budget` bytes (checks need none); returns how many it read.
  std::uint64_t Advance(std::uint64_t budget);
  bool finished() const { return stage_ == Stage::Done; }
  float progress() const;

  // The bundle, or none with the failure logged. Only once finished.
  std::shared_ptr<Bundle> TakeBundle();

 private:
  enum class Stage { Header, Table, Done };

  void ReadChunk(std::uint64_t count);
  void Check();
  void Fail(std::string reason);

  std::unique_ptr<ByteSource> source_;
  std::string where_;
  std::string failure_;
  Stage stage_ = Stage::Header;
  BundleHeader header_;
  std::vector<BundleEntry> entries_;
  std::vector<std::uint8_t> buffer_;
  std::size_t filled_ = 0;
};

}  // namespace ashen::bundle
