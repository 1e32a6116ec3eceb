#include "platform/bundle/bundle_writer.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/bundle/bundle_format.h"
#include "platform/bundle/byte_writer.h"
#include "platform/log/engine_log.h"

namespace ashen::bundle {
namespace {

void LogError(const std::string& text) { log::EngineLog::Write(log::LogKind::Error, text); }

class FileCloser {
 public:
  explicit FileCloser(std::FILE* file) : file_(file) {}
  ~FileCloser() {
    if (file_ != nullptr) std::fclose(file_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  // Closes now, reporting whether everything reached the file.
  bool Close() { return std::fclose(std::exchange(file_, nullptr)) == 0; }

 private:
  std::FILE* file_;
};

}  // namespace

bool BundleWriter::Add(std::string name, ObjectType type, std::vector<std::uint8_t> payload) {
  if (name.empty() || name.size() > kMaxNameLength) {
    LogError("Bundle writer: object name of " + std::to_string(name.size()) + " bytes refused");
    return false;
  }
  const bool taken = std::any_of(objects_.begin(), objects_.end(),
                                 [&](const Object& object) { return object.name == name && object.type == type; });
  const std::uint64_t tableSize = tableSize_ + kEntryFixedSize + name.size();
  if (taken || tableSize > std::numeric_limits<std::uint32_t>::max()) {
    LogError("Bundle writer: " + name + " (" + std::string(ObjectTypeName(type)) +
             (taken ? ") added twice" : ") overflows the table"));
    return false;
  }
  tableSize_ = tableSize;
  dataSize_ += payload.size();
  objects_.push_back({std::move(name), type, std::move(payload)});
  return true;
}

std::vector<std::uint8_t> BundleWriter::Finish() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(kHeaderSize + tableSize_ + dataSize_));
  Emit([&bytes](std::span<const std::uint8_t> part) { bytes.insert(bytes.end(), part.begin(), part.end()); });
  return bytes;
}

bool BundleWriter::WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> prefix) const {
  auto temporary = path;
  temporary += ".writing";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    LogError("Bundle writer: cannot create " + temporary.string());
    return false;
  }
  FileCloser closer(file);
  bool written = true;
  const auto write = [&](std::span<const std::uint8_t> part) {
    written = written && (part.empty() || std::fwrite(part.data(), 1, part.size(), file) == part.size());
  };
  write(prefix);
  Emit(write);
  written = closer.Close() && written;
  std::error_code error;
  if (written) std::filesystem::rename(temporary, path, error);
  if (!written || error) {
    LogError("Bundle writer: cannot write " + path.string());
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

void BundleWriter::Emit(const Sink& sink) const {
  ByteWriter head;
  head.Bytes(kMagic);
  head.U16(kFormatVersion);
  head.U16(0);
  head.U32(static_cast<std::uint32_t>(objects_.size()));
  head.U32(static_cast<std::uint32_t>(tableSize_));
  head.U64(dataSize_);
  std::uint64_t offset = 0;
  for (const auto& object : objects_) {
    head.U16(static_cast<std::uint16_t>(object.type));
    head.U16(static_cast<std::uint16_t>(object.name.size()));
    head.U64(offset);
    head.U64(object.payload.size());
    head.String(object.name);
    offset += object.payload.size();
  }
  sink(head.Take());
  for (const auto& object : objects_) sink(object.payload);
}

}  // namespace ashen::bundle
