// StagedUpdate: the files of one update (or of one transfer from a side folder), each verified
// under its staging name beside its target, moved into place together once the last has
// verified (files::StagedFiles, whose journal lets the launch complete a commit that a kill
// interrupted). A killed download never leaves a truncated or wrong file under a listed name.
// Logs every failure in the update's words. Main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hotupdate/hot_update_view.h"
#include "platform/codec/bytes.h"
#include "platform/engine/routine.h"
#include "platform/fs/staged_files.h"
#include "platform/fs/update_files.h"
#include "resource/resource_module.h"

namespace ashen {

class StagedUpdate {
 public:
  static constexpr std::string_view kJournalName = files::StagedFiles::kJournalName;
  // A failed installation is tried again one second later, this many times, before the player is
  // asked: the update check's rule for its requests.
  static constexpr int kInstallRetries = 10;

  explicit StagedUpdate(std::filesystem::path documentRoot,
                        files::UpdateFiles& files = ResourceModule::DocumentFiles(), bool flushBeforeInstall = true);

  // Writes `bytes` to the staging file of `target`, creating folders, and verifies it against
  // `md5`; adds it to the update when it matches. False, logged, on any failure.
  bool Stage(const std::filesystem::path& target, codec::ByteView bytes, std::string_view md5);
  // The same without a digest, for copies whose digests the update checks afterwards.
  bool Stage(const std::filesystem::path& target, codec::ByteView bytes);
  // Adds a staging file that has already been verified.
  void AddVerified(const std::filesystem::path& target);

  // Moves every staged file into place. False when a move failed; the journal then stays, and
  // the next commit or launch completes it.
  bool Commit();
  // Commits, and after a failed commit tries again one second later, up to kInstallRetries
  // times, each failure told to `onFailure`. When every try failed, shows the retry alert with
  // "UpdateRes not installed: " and the failure on `view`, and once the player presses it tries
  // as many times again. Ends installed, or uninstalled when no screen can ask the player (a
  // background download): the journal then waits for the next launch.
  engine::Routine Install(HotUpdateView& view, std::function<void(const std::string&)> onFailure = {});
  bool Installed() const { return staged_.size() == 0; }
  // The error text of the last failed step, or empty.
  const std::string& error() const { return error_; }
  std::size_t size() const { return staged_.size(); }

  // Completes a journal left by a killed or failed commit, then removes every temporary left
  // under `documentRoot`. Main calls it in its launch, after the resource roots are set and
  // before anything reads content or version files.
  static bool CompleteAtLaunch(const std::filesystem::path& documentRoot,
                               files::UpdateFiles& files = ResourceModule::DocumentFiles());

 private:
  bool stage(const std::filesystem::path& target, codec::ByteView bytes, std::optional<std::string_view> md5);
  engine::Routine tryInstall(const std::function<void(const std::string&)>& onFailure);
  bool fail(std::string text);

  files::StagedFiles staged_;
  std::string error_;
};

}  // namespace ashen
