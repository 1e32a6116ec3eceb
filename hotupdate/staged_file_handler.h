// Streams a downloaded body into its staging file through UpdateFiles, and has each piece hashed
// as it is written (StagedFileDigest) so that the file is never read back. The staged files are
// made durable together when their update is installed (StagedUpdate). Runs on the web I/O
// thread; the main thread reads `error()` and `md5()` only once the request is done.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "hotupdate/staged_file_digest.h"
#include "platform/fs/update_files.h"
#include "platform/web/download_handler.h"

namespace ashen {

class StagedFileHandler final : public web::DownloadHandler {
 public:
  // `file` is the staging file `staging`, opened on the main thread before the request was
  // sent. With `startWriteback`, the device starts writing the file as soon as it is complete.
  // The body is hashed on `digestWorkers`.
  StagedFileHandler(std::unique_ptr<files::UpdateFile> file, files::UpdateFiles& files, std::filesystem::path staging,
                    bool startWriteback, std::shared_ptr<DigestWorkers> digestWorkers);

  bool ReceiveData(std::span<const std::byte> piece) override;
  bool Complete(bool accepted) override;
  void Discard() override;

  // The text of the write failure that refused the body, or empty, and its error.
  const std::string& error() const { return error_; }
  const std::error_code& errorCode() const { return errorCode_; }
  // The MD5 text of the completed body, hashing the blocks no worker has reached; empty
  // for a dropped body.
  std::string md5() { return digest_.md5(); }

 private:
  bool fail(const std::string& action, std::error_code error);

  files::UpdateFiles& files_;
  std::filesystem::path staging_;
  bool startWriteback_;
  std::unique_ptr<files::UpdateFile> file_;
  std::string error_;
  std::error_code errorCode_;
  StagedFileDigest digest_;
};

}  // namespace ashen
