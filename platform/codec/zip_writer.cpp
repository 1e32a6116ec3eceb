#include "platform/codec/zip_writer.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace ashen::codec {

void ZipWriter::ArchiveDiscarder::operator()(zip* archive) const { zip_discard(archive); }

ZipWriter::ZipWriter(std::unique_ptr<zip, ArchiveDiscarder> archive) : archive_(std::move(archive)) {}
ZipWriter::ZipWriter(ZipWriter&&) noexcept = default;
ZipWriter& ZipWriter::operator=(ZipWriter&&) noexcept = default;
ZipWriter::~ZipWriter() = default;

std::optional<ZipWriter> ZipWriter::Create(const std::filesystem::path& path) {
  int error = 0;
  zip* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return std::nullopt;
  return ZipWriter(std::unique_ptr<zip, ArchiveDiscarder>(archive));
}

bool ZipWriter::addSource(std::string_view name, zip_source_t* source) {
  if (source == nullptr) return false;
  const std::string entry(name);
  const zip_int64_t index = zip_file_add(archive_.get(), entry.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);  // still ours when the add fails
    return false;
  }
  return zip_set_file_compression(archive_.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) == 0;
}

bool ZipWriter::AddBytes(std::string_view name, ByteView bytes) {
  if (!archive_) return false;
  // libzip reads the bytes at commit time, so it gets a copy it frees itself.
  void* copy = bytes.empty() ? nullptr : std::malloc(bytes.size());
  if (!bytes.empty() && copy == nullptr) return false;
  if (copy != nullptr) std::memcpy(copy, bytes.data(), bytes.size());
  zip_source_t* source = zip_source_buffer(archive_.get(), copy, bytes.size(), 1);
  if (source == nullptr) std::free(copy);
  return addSource(name, source);
}

bool ZipWriter::AddFile(std::string_view name, const std::filesystem::path& file) {
  if (!archive_) return false;
  return addSource(name, zip_source_file(archive_.get(), file.c_str(), 0, -1));
}

bool ZipWriter::Commit() {
  if (!archive_) return false;
  if (zip_close(archive_.get()) != 0) return false;
  (void)archive_.release();  // zip_close freed it
  return true;
}

}  // namespace ashen::codec
