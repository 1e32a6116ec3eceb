// StagedUpdate: the files of one update (or of one transfer from a side folder), each verified
// under its staging name beside its target, moved into place together once the last has
// verified. The moves run under a journal in the document folder: written before the first
// move, deleted after the last as the commit point. A launch that finds a journal completes its
// moves before any content is read (`CompleteAtLaunch`), so a process killed between two moves
// never leaves a mix of two versions, and a killed download never leaves a truncated or wrong
// file under a listed name. Main thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hotupdate/update_files.h"
#include "platform/codec/bytes.h"

namespace ashen {

class StagedUpdate {
 public:
  static constexpr std::string_view kJournalName = "update_journal";

  explicit StagedUpdate(std::filesystem::path documentRoot, UpdateFiles& files = UpdateFiles::Local(),
                        bool flushBeforeInstall = true);

  // Writes `bytes` to the staging file of `target`, creating folders, and verifies it against
  // `md5`; adds it to the update when it matches. False, logged, on any failure.
  bool Stage(const std::filesystem::path& target, codec::ByteView bytes, std::string_view md5);
  // The same without a digest, for copies whose digests the update checks afterwards.
  bool Stage(const std::filesystem::path& target, codec::ByteView bytes);
  // Adds a staging file that has already been verified.
  void AddVerified(const std::filesystem::path& target);

  // Moves every staged file into place. False when a move failed; the journal then stays, and
  // the next launch completes it.
  bool Commit();
  // The error text of the last failed step, or empty.
  const std::string& error() const { return error_; }
  std::size_t size() const { return targets_.size(); }

  // Completes a journal left by a killed or failed commit, then removes every staging file left
  // under `documentRoot`. Main calls it in its launch, after the resource roots are set and
  // before anything reads content or version files.
  static bool CompleteAtLaunch(const std::filesystem::path& documentRoot, UpdateFiles& files = UpdateFiles::Local());

 private:
  bool stage(const std::filesystem::path& target, codec::ByteView bytes, std::optional<std::string_view> md5);
  bool flushToDevice();
  bool writeJournal();
  bool fail(std::string text);
  static bool moveAll(const std::filesystem::path& documentRoot, const std::vector<std::filesystem::path>& targets,
                      UpdateFiles& files, std::string& error);
  static void removeLeftoverStaging(const std::filesystem::path& documentRoot, UpdateFiles& files);

  std::filesystem::path root_;
  UpdateFiles& files_;
  bool flush_;
  std::vector<std::filesystem::path> targets_;  // relative to root_
  std::string error_;
};

}  // namespace ashen
