#include "hotupdate/staged_file_handler.h"

namespace ashen {

StagedFileHandler::StagedFileHandler(std::unique_ptr<files::UpdateFile> file, files::UpdateFiles& files,
                                     std::filesystem::path staging, bool startWriteback,
                                     std::shared_ptr<DigestWorkers> digestWorkers)
    : files_(files),
      staging_(std::move(staging)),
      startWriteback_(startWriteback),
      file_(std::move(file)),
      digest_(std::move(digestWorkers)) {}

bool StagedFileHandler::ReceiveData(std::span<const std::byte> piece) {
  if (!file_) return false;
  if (const std::error_code error = file_->Write(piece)) return fail("write", error);
  digest_.Feed(piece);
  return true;
}

bool StagedFileHandler::Complete(bool accepted) {
  if (!accepted) {
    Discard();
    return true;
  }
  if (!file_) return false;
  if (startWriteback_) file_->StartWriteback();
  file_.reset();
  digest_.Finish();
  return true;
}

void StagedFileHandler::Discard() {
  file_.reset();
  files_.Remove(staging_);
  digest_.Cancel();
}

bool StagedFileHandler::fail(const std::string& action, std::error_code error) {
  error_ = action + " " + staging_.string() + ": " + error.message();
  errorCode_ = error;
  Discard();
  return false;
}

}  // namespace ashen
