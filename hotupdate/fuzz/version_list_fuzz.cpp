// Version lists arrive from the hot-update server: parsing any text must neither crash nor
// accept a name that could leave the document folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/fuzz/quiet_log.h"
#include "hotupdate/file_version_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ashen::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto entries = ashen::FileVersionList::parse("http://127.0.0.1", text);
  if (!entries) return 0;
  for (const auto& [name, entry] : *entries) {
    const std::filesystem::path path = std::filesystem::path(name).lexically_normal();
    if (path.is_absolute() || path.empty() || *path.begin() == ".." || name.find('\0') != std::string::npos) std::abort();
  }
  return 0;
}
