// Streams the response body straight to a file, never holding it whole in memory. The bytes go
// to "<path>.download" and the file appears under its own name only when the body is complete,
// so a failed or aborted request never leaves a partial file or clobbers an older copy.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/web/download_handler.h"

namespace ashen::web {

class DownloadHandlerFile final : public DownloadHandler {
 public:
  explicit DownloadHandlerFile(std::filesystem::path path);
  ~DownloadHandlerFile() override;

  bool ReceiveData(std::span<const std::byte> piece) override;
  bool Complete(bool accepted) override;
  void Discard() override;

  const std::filesystem::path& path() const { return path_; }

 private:
  bool OpenPartFile();
  bool ClosePartFile();

  std::filesystem::path path_;
  std::filesystem::path partPath_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> fileBuffer_;
  bool completed_ = false;
};

}  // namespace ashen::web
