// StagedFiles: files written under their staging names beside their targets in one folder tree
// and moved into place together under a journal. The journal names every target; it is written
// whole before the first move and removed after the last, as the commit point. A launch that
// finds one completes its moves before anything reads the folder (`CompleteAtLaunch`), so a
// process killed between two moves never leaves a mix of two versions. Failures come back as
// text for the caller to report. Main thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/update_files.h"

namespace ashen::files {

class StagedFiles {
 public:
  static constexpr std::string_view kJournalName = "update_journal";

  // With `flushBeforeCommit`, the staged files reach the device before the journal names them
  // and the moves reach it before the journal goes.
  StagedFiles(std::filesystem::path root, UpdateFiles& files, bool flushBeforeCommit);

  // Writes `bytes` to the staging file of `target` (a path under the root), creating folders,
  // and gives that file. None when the target is not a safe path under the root or the write
  // failed; `error()` says which.
  std::optional<std::filesystem::path> Write(const std::filesystem::path& target, std::span<const std::byte> bytes);
  // Removes a staging file that will not be committed.
  void Discard(const std::filesystem::path& staging);
  // Adds the target of a staging file to the commit.
  void Add(const std::filesystem::path& target);

  // Moves every added file into place. False when a step failed; once the journal is written it
  // stays, and the next commit or launch completes it.
  bool Commit();
  const std::string& error() const { return error_; }
  std::size_t size() const { return targets_.size(); }

  struct Recovery {
    bool journalFound = false;
    std::size_t files = 0;  // the targets the journal named
    bool completed = true;
    std::string error;
  };
  // Completes a journal left by a killed or failed commit, then removes every leftover
  // temporary under `root`: the staging files once no journal needs them, and the files that
  // were being replaced whole.
  static Recovery CompleteAtLaunch(const std::filesystem::path& root, UpdateFiles& files);

 private:
  bool flushToDevice();
  bool fail(std::string text);
  static bool moveAll(const std::filesystem::path& root, const std::vector<std::filesystem::path>& targets,
                      UpdateFiles& files, std::string& error);
  static void removeLeftovers(const std::filesystem::path& root, UpdateFiles& files, bool staging);

  std::filesystem::path root_;
  UpdateFiles& files_;
  bool flush_;
  std::vector<std::filesystem::path> targets_;  // relative to root_
  std::string error_;
};

}  // namespace ashen::files
