#include "hotupdate/staged_file_handler.h"

namespace ashen {

StagedFileHandler::StagedFileHandler(files::UpdateFiles& files, std::filesystem::path staging, bool startWriteback)
    : files_(files), staging_(std::move(staging)), startWriteback_(startWriteback) {}

bool StagedFileHandler::open() {
  if (!error_.empty()) return false;
  if (file_) return true;
  std::error_code error;
  file_ = files_.OpenForWrite(staging_, error);
  return file_ ? true : fail("open", error);
}

bool StagedFileHandler::ReceiveData(std::span<const std::byte> piece) {
  if (!open()) return false;
  if (const std::error_code error = file_->Write(piece)) return fail("write", error);
  return true;
}

bool StagedFileHandler::Complete(bool accepted) {
  if (!accepted) {
    Discard();
    return true;
  }
  // An empty body still makes a staged file.
  if (!open()) return false;
  if (startWriteback_) file_->StartWriteback();
  file_.reset();
  return true;
}

void StagedFileHandler::Discard() {
  file_.reset();
  files_.Remove(staging_);
}

bool StagedFileHandler::fail(const std::string& action, std::error_code error) {
  error_ = action + " " + staging_.string() + ": " + error.message();
  file_.reset();
  files_.Remove(staging_);
  return false;
}

}  // namespace ashen
