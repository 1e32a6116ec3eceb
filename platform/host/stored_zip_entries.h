// Where the entries a zip archive stores without compression lie in its file, read from the
// archive's central directory and local headers. Such an entry's bytes can be read in place, a
// range of the archive file, instead of being copied out whole. Archives of the zip64 form and
// entries that are compressed or encrypted are not listed: they are read through the archive
// reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace ashen::host {

struct FileRange {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// Entry name → its data in the archive file. Empty when the file is not a zip archive this
// can read; an entry whose headers point outside the file is left out.
std::map<std::string, FileRange, std::less<>> ListStoredZipEntries(const std::filesystem::path& archive);

}  // namespace ashen::host
