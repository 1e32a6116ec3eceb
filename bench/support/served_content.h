// Content for the download benchmarks: a source tree of random files of sizes spread evenly on a
// log scale, published on a local file server in the hot update's layout, and an installed
// package that holds none of them. The resources of the benchmark point at its own folders.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/support/resource_roots.h"
#include "tools/content/content_builder.h"
#include "tools/servers/file_server.h"

namespace ashen::bench {

struct ContentShape {
  // The benchmark's folder under the temporary folder.
  const char* folder;
  int fileCount;
  double minFileBytes;
  double maxFileBytes;
};

class ServedContent {
 public:
  static constexpr const char* kVersion = "1.3.1712000000";

  explicit ServedContent(const ContentShape& shape) : root_(std::filesystem::temp_directory_path() / shape.folder) {
    namespace fs = std::filesystem;
    fs::remove_all(root_);
    const fs::path source = root_ / "source";
    std::mt19937 random(11);
    std::uniform_real_distribution<double> logSize(std::log(shape.minFileBytes), std::log(shape.maxFileBytes));
    std::string bytes(static_cast<std::size_t>(shape.maxFileBytes), '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    for (int i = 0; i < shape.fileCount; ++i) {
      const auto size = static_cast<std::size_t>(std::exp(logSize(random)));
      const fs::path file = source / ("group" + std::to_string(i % 20)) / ("file" + std::to_string(i) + ".ab");
      fs::create_directories(file.parent_path());
      bytes[0] = static_cast<char>(i);  // no two files alike
      std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
      totalBytes_ += size;
    }
    std::string error;
    builder_ = tools::ContentBuilder::FromFolder(source, kVersion, "Android", error);
    fs::create_directories(root_ / "empty");
    const auto package = tools::ContentBuilder::FromFolder(root_ / "empty", "1.2.1711000000", "Android", error);
    if (!builder_ || !package || !builder_->WriteFileServerLayout(root_ / "served", error) ||
        !package->WriteInAppPackage(root_ / "game.apk", {}, error)) {
      std::fprintf(stderr, "content: %s\n", error.c_str());
      std::exit(1);
    }
    server_ = std::make_unique<tools::FileServer>(root_ / "served");
    server_->Start();
    UseResourceRoots(root_, "Android", root_ / "game.apk");
  }
  ServedContent(const ServedContent&) = delete;
  ServedContent& operator=(const ServedContent&) = delete;
  ~ServedContent() {
    server_.reset();
    std::filesystem::remove_all(root_);
  }

  std::string hostUrl() const { return server_->url() + "/1.3"; }
  std::string listUrl() const { return hostUrl() + "/Bundles/Android/version_list." + kVersion; }
  std::string fileUrl(const std::string& name, const tools::ContentFile& file) const {
    return hostUrl() + "/Bundles/Android/" + name + "." + file.md5;
  }
  std::vector<std::string> fileUrls() const {
    std::vector<std::string> urls;
    for (const auto& [name, file] : builder_->files()) urls.push_back(fileUrl(name, file));
    return urls;
  }
  const tools::ContentBuilder& builder() const { return *builder_; }
  std::size_t fileCount() const { return builder_->files().size(); }
  std::filesystem::path documents() const { return root_ / "data"; }
  const std::filesystem::path& root() const { return root_; }
  std::uint64_t totalBytes() const { return totalBytes_; }

 private:
  std::filesystem::path root_;
  std::optional<tools::ContentBuilder> builder_;
  std::unique_ptr<tools::FileServer> server_;
  std::uint64_t totalBytes_ = 0;
};

}  // namespace ashen::bench
