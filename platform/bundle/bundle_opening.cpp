#include "platform/bundle/bundle_opening.h"

#include <algorithm>

#include "platform/bundle/byte_reader.h"
#include "platform/log/engine_log.h"

namespace ashen::bundle {

BundleOpening::BundleOpening(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), where_(source_->Describe()), buffer_(kHeaderSize) {
  if (source_->size() < kHeaderSize) Fail("truncated: shorter than a bundle header");
}

BundleOpening::BundleOpening(std::string where, std::string failure) : where_(std::move(where)) {
  Fail(std::move(failure));
}

std::uint64_t BundleOpening::Advance(std::uint64_t budget) {
  std::uint64_t read = 0;
  while (!finished()) {
    if (filled_ < buffer_.size()) {
      if (read == budget) break;
      const std::uint64_t count = std::min<std::uint64_t>(budget - read, buffer_.size() - filled_);
      ReadChunk(count);
      read += count;
    } else {
      Check();
    }
  }
  return read;
}

float BundleOpening::progress() const {
  // The total is known only once the header is in, so the header counts as no progress: the
  // figure then never goes back.
  if (finished()) return 1.0f;
  if (stage_ == Stage::Header) return 0.0f;
  return static_cast<float>(kHeaderSize + filled_) / static_cast<float>(kHeaderSize + header_.tableSize);
}

std::shared_ptr<Bundle> BundleOpening::TakeBundle() {
  if (!failure_.empty()) {
    log::EngineLog::Write(log::LogKind::Error, "Bundle open failed: " + where_ + ": " + failure_);
    return nullptr;
  }
  return std::make_shared<Bundle>(std::move(source_), header_, std::move(entries_));
}

void BundleOpening::ReadChunk(std::uint64_t count) {
  const auto offset = (stage_ == Stage::Table ? kHeaderSize : 0) + filled_;
  const std::span<std::uint8_t> into(buffer_.data() + filled_, static_cast<std::size_t>(count));
  if (!source_->Read(offset, into)) return Fail("the source cannot supply its bytes");
  filled_ += static_cast<std::size_t>(count);
}

void BundleOpening::Check() {
  try {
    if (stage_ == Stage::Header) {
      header_ = ParseBundleHeader(buffer_, source_->size());
      buffer_.assign(header_.tableSize, 0);
      filled_ = 0;
      stage_ = Stage::Table;
    } else {
      entries_ = ParseBundleTable(header_, buffer_);
      buffer_ = {};
      stage_ = Stage::Done;
    }
  } catch (const BundleDataError& error) {
    Fail(error.what());
  }
}

void BundleOpening::Fail(std::string reason) {
  failure_ = std::move(reason);
  buffer_ = {};
  filled_ = 0;
  stage_ = Stage::Done;
}

}  // namespace ashen::bundle
