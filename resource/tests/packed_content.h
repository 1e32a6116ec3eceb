// The content the packer built from tests/fixtures/packed_content, as files for the in-app folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "resource/tests/content_fixture.h"

namespace ashen::testing {

inline ContentFiles packedContent() {
  namespace fs = std::filesystem;
  ContentFiles files;
  const fs::path root = ASHEN_PACKED_CONTENT;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files["Bundles/Windows/" + entry.path().lexically_relative(root).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

}  // namespace ashen::testing
