// The file operations of the hot update: writing a staged body, making it durable, moving it
// into place and removing leftovers when installing, and removing or moving folders when an old
// package's files are cleared. Behind an interface so that a test can fail the Nth open, write,
// rename or sync, or one operation on one path, the way a full disk, a revoked permission or a
// locked file does on a device. Every operation reports its failure instead of raising. Body writes run on the web I/O thread, the rest on the main thread, so an
// implementation must accept calls from both.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

namespace ashen {

class UpdateFile {
 public:
  virtual ~UpdateFile() = default;
  virtual std::error_code Write(std::span<const std::byte> bytes) = 0;
  // Flushes to the device and waits for it.
  virtual std::error_code Sync() = 0;
  // Starts the flush without waiting, so that the device writes while the update goes on and
  // the flush before installation finds little left to do. Best effort.
  virtual void StartWriteback() = 0;
};

class UpdateFiles {
 public:
  virtual ~UpdateFiles() = default;

  // Creates or truncates `file`, never following a symbolic link at its last component.
  virtual std::unique_ptr<UpdateFile> OpenForWrite(const std::filesystem::path& file, std::error_code& error) = 0;
  // Replaces `to` atomically; a folder moves the same way.
  virtual std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Both succeed when there is nothing to remove; a folder goes with everything in it.
  virtual std::error_code Remove(const std::filesystem::path& file) = 0;
  virtual std::error_code RemoveFolder(const std::filesystem::path& folder) = 0;
  virtual bool IsFolder(const std::filesystem::path& path) = 0;
  virtual std::error_code CreateFolders(const std::filesystem::path& folder) = 0;
  // Flushes everything written to the file system that holds `folder`: one flush for all the
  // staged files of an update instead of one per file.
  virtual std::error_code SyncFileSystem(const std::filesystem::path& folder) = 0;

  // The machine's own file system.
  static UpdateFiles& Local();
};

}  // namespace ashen
