#include "platform/codec/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <utility>

namespace ashen::codec {
namespace {

std::int64_t locate(zip* archive, std::string_view name) {
  const std::string key(name);
  return zip_name_locate(archive, key.c_str(), ZIP_FL_ENC_RAW);
}

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

void ZipReader::ArchiveCloser::operator()(zip* archive) const { zip_discard(archive); }

ZipReader::ZipReader(std::unique_ptr<zip, ArchiveCloser> archive, std::shared_ptr<const Bytes> memory)
    : archive_(std::move(archive)), memory_(std::move(memory)) {}
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

// libzip reads an empty file as an archive without entries; for us it is no archive at all.
// Local headers are not cross-checked on open (packages aligned by build tools pad them); each
// entry's CRC is still checked when it is read.
std::optional<ZipReader> ZipReader::OpenFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) == 0 || ec) return std::nullopt;
  int error = 0;
  zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return std::nullopt;
  return ZipReader(std::unique_ptr<zip, ArchiveCloser>(archive), nullptr);
}

std::optional<ZipReader> ZipReader::OpenMemory(ByteView bytes) {
  if (bytes.empty()) return std::nullopt;
  auto memory = std::make_shared<const Bytes>(bytes.begin(), bytes.end());
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(memory->data(), memory->size(), 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    return std::nullopt;
  }
  zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    zip_source_free(source);  // still ours when the open fails
    return std::nullopt;
  }
  return ZipReader(std::unique_ptr<zip, ArchiveCloser>(archive), std::move(memory));
}

bool ZipReader::Contains(std::string_view name) const { return locate(archive_.get(), name) >= 0; }

std::optional<Bytes> ZipReader::Read(std::string_view name) const {
  const std::int64_t index = locate(archive_.get(), name);
  if (index < 0) return std::nullopt;
  return readIndex(static_cast<std::uint64_t>(index));
}

std::optional<Bytes> ZipReader::readIndex(std::uint64_t index) const {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_.get(), index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) return std::nullopt;
  if (stat.size > kMaxEntrySize) return std::nullopt;
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_.get(), index, 0));
  if (!file) return std::nullopt;
  Bytes bytes(static_cast<std::size_t>(stat.size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const zip_int64_t got = zip_fread(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got <= 0) return std::nullopt;
    filled += static_cast<std::size_t>(got);
  }
  // One more read reaches the end of the entry, where libzip checks its CRC.
  std::uint8_t probe = 0;
  if (zip_fread(file.get(), &probe, 1) != 0) return std::nullopt;
  return bytes;
}

std::vector<std::string> ZipReader::EntryNames() const {
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_.get(), static_cast<std::uint64_t>(i), ZIP_FL_ENC_RAW);
    if (name != nullptr) names.emplace_back(name);
  }
  return names;
}

}  // namespace ashen::codec
