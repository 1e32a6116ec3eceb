// The native host's reader of the packed in-app files. The in-app location
// (Application::streamingAssetsPath()) is either an application package, a zip archive whose
// in-app files sit under "assets/", or a plain folder holding those files directly (unpacked
// content on the desktop). A package is opened on first use and kept open; it is opened again
// only when the in-app location changes. Callable from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/codec/bytes.h"

namespace ashen::host {

class PackedAssetReader {
 public:
  // Whether the in-app file `relativePath` ('\\' or '/' separated) exists.
  static bool isAssetExists(std::string_view relativePath);
  // The file's bytes; none when it is missing or cannot be read.
  static std::optional<codec::Bytes> getAssetBytes(std::string_view relativePath);

  // Where the file's bytes lie unchanged in a file of the device: the file itself in a plain
  // folder, or the package's data of an entry stored without compression. None for a missing
  // file and for an entry that must be inflated (read it with getAssetBytes).
  struct InPlace {
    std::filesystem::path file;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
  };
  static std::optional<InPlace> getAssetInPlace(std::string_view relativePath);
};

}  // namespace ashen::host
