// The local file operations with one kind of them (or any) faulted at its Nth call, once or from
// N on: the call fails as a full disk or a revoked permission makes it fail, or the process is
// killed right there. Counting N = 1, 2, ... until a run reaches no fault visits every point of
// an operation. Body writes arrive on the web I/O thread, so the counts are atomic.
#pragma once

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/fs/tests/forwarding_update_files.h"

namespace ashen::testing {

enum class FileOp { Open, Write, Rename, Sync, Any };
enum class FaultMode { Once, FromNOn };
enum class FaultAction { Fail, Kill };

class FaultyUpdateFiles final : public ForwardingUpdateFiles {
 public:
  FaultyUpdateFiles(FileOp op, int n, FaultMode mode, FaultAction action = FaultAction::Fail)
      : op_(op), n_(n), mode_(mode), action_(action) {}

  std::unique_ptr<files::UpdateFile> OpenForWrite(const std::filesystem::path& file, std::error_code& error) override {
    return open(file, error, false);
  }
  std::unique_ptr<files::UpdateFile> OpenForAppend(const std::filesystem::path& file, std::error_code& error) override {
    return open(file, error, true);
  }
  std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return fails(FileOp::Rename) ? Error(EIO) : ForwardingUpdateFiles::Rename(from, to);
  }
  std::error_code SyncFolder(const std::filesystem::path& folder) override {
    return fails(FileOp::Sync) ? Error(EIO) : ForwardingUpdateFiles::SyncFolder(folder);
  }
  std::error_code SyncFileSystem(const std::filesystem::path& folder) override {
    return fails(FileOp::Sync) ? Error(EIO) : ForwardingUpdateFiles::SyncFileSystem(folder);
  }

  // The calls of `op` so far, faulted ones included.
  int calls(FileOp op) const { return counts_[static_cast<std::size_t>(op)].load(); }

 private:
  class File final : public files::UpdateFile {
   public:
    File(FaultyUpdateFiles& owner, std::unique_ptr<files::UpdateFile> inner)
        : owner_(owner), inner_(std::move(inner)) {}
    std::error_code Write(std::span<const std::byte> bytes) override {
      return owner_.fails(FileOp::Write) ? Error(ENOSPC) : inner_->Write(bytes);
    }
    // Setting space aside fails as a write does: for want of space.
    std::error_code Reserve(std::uint64_t bytes) override {
      return owner_.fails(FileOp::Write) ? Error(ENOSPC) : inner_->Reserve(bytes);
    }
    std::error_code Sync() override { return owner_.fails(FileOp::Sync) ? Error(ENOSPC) : inner_->Sync(); }
    void StartWriteback() override { inner_->StartWriteback(); }

   private:
    FaultyUpdateFiles& owner_;
    std::unique_ptr<files::UpdateFile> inner_;
  };

  static std::error_code Error(int number) { return {number, std::generic_category()}; }

  std::unique_ptr<files::UpdateFile> open(const std::filesystem::path& file, std::error_code& error, bool append) {
    if (fails(FileOp::Open)) {
      error = Error(EACCES);
      return nullptr;
    }
    auto inner = append ? ForwardingUpdateFiles::OpenForAppend(file, error)
                        : ForwardingUpdateFiles::OpenForWrite(file, error);
    return inner ? std::make_unique<File>(*this, std::move(inner)) : nullptr;
  }

  bool fails(FileOp op) {
    const int call = ++counts_[static_cast<std::size_t>(op)];
    const int anyCall = ++counts_[static_cast<std::size_t>(FileOp::Any)];
    const int counted = op_ == FileOp::Any ? anyCall : call;
    const bool reached = mode_ == FaultMode::Once ? counted == n_ : counted >= n_;
    const bool faulted = (op == op_ || op_ == FileOp::Any) && reached;
    if (faulted && action_ == FaultAction::Kill) ::raise(SIGKILL);
    return faulted;
  }

  FileOp op_;
  int n_;
  FaultMode mode_;
  FaultAction action_;
  std::array<std::atomic<int>, 5> counts_{};
};

}  // namespace ashen::testing
