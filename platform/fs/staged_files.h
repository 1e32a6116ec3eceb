// StagedFiles: files written under their staging names beside their targets in one folder tree
// and moved into place together under a journal. The journal names every target; it is written
// whole before the first move and removed after the last, as the commit point. A launch that
// finds one completes its moves before anything reads the folder (`CompleteAtLaunch`), so a
// process killed between two moves never leaves a mix of two versions. A staging index names
// the staging files whose bodies were verified, with their digests, so that an update killed
// part way keeps them for the next launch. Failures come back as text for the caller to
// report. Main thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/fs/update_files.h"

namespace ashen::files {

class StagedFiles {
 public:
  static constexpr std::string_view kJournalName = "update_journal";
  // One line per verified staging file, "target|digest", appended as each is verified; a later
  // line for the same target overrides an earlier one, and an empty digest forgets it.
  static constexpr std::string_view kIndexName = "update_staged";

  // With `flushBeforeCommit`, the staged files reach the device before the journal names them
  // and the moves reach it before the journal goes.
  StagedFiles(std::filesystem::path root, UpdateFiles& files, bool flushBeforeCommit);

  // Writes `bytes` to the staging file of `target` (a path under the root), creating folders,
  // and gives that file. None when the target is not a safe path under the root or the write
  // failed; `error()` says which.
  std::optional<std::filesystem::path> Write(const std::filesystem::path& target, std::span<const std::byte> bytes);
  // Removes a staging file that will not be committed.
  void Discard(const std::filesystem::path& staging);
  // Adds the target of a staging file to the commit, once however often it is added.
  void Add(const std::filesystem::path& target);
  bool Contains(const std::filesystem::path& target) const;

  // Records in the staging index that the staging file of `target` holds a body verified
  // against `digest`. Best effort: a file left out is fetched again after a kill.
  void Keep(const std::filesystem::path& target, std::string_view digest);
  struct KeptFile {
    std::filesystem::path staging;
    std::string digest;
  };
  // The staging file of `target` when the index names it and it is still a plain file on a
  // safe path. Its content may have changed since: the caller verifies it again before use.
  std::optional<KeptFile> Kept(const std::filesystem::path& target);
  // Removes the staging file of `target` and its line in the index.
  void Forget(const std::filesystem::path& target);

  // Moves every added file into place. False when a step failed; once the journal is written it
  // stays, and the next commit or launch completes it.
  bool Commit();
  const std::string& error() const { return error_; }
  // The error of the last failed write; SafeContentPath::UnsafePathError for a refused target.
  const std::error_code& errorCode() const { return errorCode_; }
  std::size_t size() const { return targets_.size(); }

  struct Recovery {
    bool journalFound = false;
    std::size_t files = 0;  // the targets the journal named
    bool completed = true;
    std::string error;
  };
  // Completes a journal left by a killed or failed commit, then removes every leftover
  // temporary under `root`: the staging files once no journal needs them (but those the index
  // names, whose index lines stay), and the files that were being replaced whole.
  static Recovery CompleteAtLaunch(const std::filesystem::path& root, UpdateFiles& files);

 private:
  bool flushToDevice();
  bool fail(std::string text, std::error_code code = {});
  static bool moveAll(const std::filesystem::path& root, const std::vector<std::filesystem::path>& targets,
                      UpdateFiles& files, std::string& error);
  static void removeLeftovers(const std::filesystem::path& root, UpdateFiles& files, bool staging);
  std::filesystem::path relativeOf(const std::filesystem::path& target) const;
  std::map<std::string, std::string>& index();

  std::filesystem::path root_;
  UpdateFiles& files_;
  bool flush_;
  std::vector<std::filesystem::path> targets_;  // relative to root_
  std::optional<std::map<std::string, std::string>> index_;  // relative target -> digest, read when first needed
  std::string error_;
  std::error_code errorCode_;
};

}  // namespace ashen::files
