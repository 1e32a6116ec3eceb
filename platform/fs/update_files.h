// The one file-system seam for the document folder: every file the client writes, copies, moves
// or removes there goes through UpdateFiles. Behind an interface so that a test can fail the Nth
// open, write, rename or sync, or one operation on one path, the way a full disk, a revoked
// permission or a locked file does on a device. Every operation reports its failure instead of
// raising. Body writes run on the web I/O thread, the rest on the main thread, so an
// implementation must accept calls from both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <system_error>

namespace ashen::files {

class UpdateFile {
 public:
  virtual ~UpdateFile() = default;
  virtual std::error_code Write(std::span<const std::byte> bytes) = 0;
  // Sets `bytes` aside on the device for what will be written, without changing the file's
  // length, so that a full disk or a spent quota is found before a body is fetched rather than
  // part way through it. A file system that cannot set space aside reports no error.
  virtual std::error_code Reserve(std::uint64_t bytes) = 0;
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
  // Creates `file` or opens it to write at its end, never following a symbolic link at its last
  // component.
  virtual std::unique_ptr<UpdateFile> OpenForAppend(const std::filesystem::path& file, std::error_code& error) = 0;
  // Replaces `to` atomically; a folder moves the same way.
  virtual std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Both succeed when there is nothing to remove; a folder goes with everything in it.
  virtual std::error_code Remove(const std::filesystem::path& file) = 0;
  virtual std::error_code RemoveFolder(const std::filesystem::path& folder) = 0;
  virtual bool IsFolder(const std::filesystem::path& path) = 0;
  virtual std::error_code CreateFolders(const std::filesystem::path& folder) = 0;
  // Flushes the entries of `folder` (the names that renames and removals changed) to the device.
  virtual std::error_code SyncFolder(const std::filesystem::path& folder) = 0;
  // Flushes everything written to the file system that holds `folder`: one flush for all the
  // staged files of an update instead of one per file.
  virtual std::error_code SyncFileSystem(const std::filesystem::path& folder) = 0;
  // The bytes an unprivileged writer may still store on the file system that holds `folder`;
  // none when it cannot be told.
  virtual std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& folder) = 0;

  // The operations below are made of the ones above, so a fault there is a fault here too.

  // Replaces the whole content of `file`, creating its folders: the bytes go to a temporary
  // beside it, which is flushed and renamed over it, and the rename is flushed. A reader, a
  // killed process or a power loss finds the old content or the new, never a part of either.
  std::error_code WriteWhole(const std::filesystem::path& file, std::span<const std::byte> bytes);
  // The same with the content of the file `from`, read in blocks.
  std::error_code CopyWhole(const std::filesystem::path& from, const std::filesystem::path& to);
  // Adds `bytes` at the end of `file`, creating it and its folders. An append cannot be all or
  // nothing: a kill may cut it short, and what was there before stays whole.
  std::error_code Append(const std::filesystem::path& file, std::span<const std::byte> bytes);
  // Moves the file `from` over `to`, creating the folders of `to`, and flushes the move. Where a
  // rename cannot work (another file system) the file is copied whole and `from` removed.
  std::error_code Move(const std::filesystem::path& from, const std::filesystem::path& to);

  // The machine's own file system.
  static UpdateFiles& Local();

 private:
  // Writes what `fill` gives to a temporary beside `file` and puts it in place.
  template <typename Fill>
  std::error_code replaceWhole(const std::filesystem::path& file, Fill fill);
};

}  // namespace ashen::files
