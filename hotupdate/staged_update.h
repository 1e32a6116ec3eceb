// StagedUpdate: the files of one update (or of one transfer from a side folder), each verified
// under its staging name beside its target, moved into place together once the last has
// verified (files::StagedFiles, whose journal lets the launch complete a commit that a kill
// interrupted). The version records of the update are staged last and moved by the same commit,
// so that a launch finds the old files under the old records or the new under the new. A
// killed download never leaves a truncated or wrong file under a listed name, and the files it
// had verified wait in the staging index for the next launch. Logs every failure in the
// update's words. Main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "hotupdate/blocked_write.h"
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
  // Stages the records that the update writes beside its files; true once all are staged.
  using Records = std::function<bool(StagedUpdate&)>;

  explicit StagedUpdate(std::filesystem::path documentRoot,
                        files::UpdateFiles& files = ResourceModule::DocumentFiles(), bool flushBeforeInstall = true);

  // The document folder as the staged paths are made under it, without a trailing separator.
  static std::filesystem::path DocumentRoot();

  // Writes `bytes` to the staging file of `target`, creating folders, and verifies it against
  // `md5`; adds it to the update when it matches. False, logged, on any failure.
  bool Stage(const std::filesystem::path& target, codec::ByteView bytes, std::string_view md5);
  // The same without a digest, for copies whose digests the update checks afterwards.
  bool Stage(const std::filesystem::path& target, codec::ByteView bytes);
  // Adds a staging file that has been verified against `md5`, and records it in the staging
  // index so that a launch after a kill keeps it.
  void AddVerified(const std::filesystem::path& target, std::string_view md5);
  // Adds the staging file of `target` that an earlier launch verified against `md5`, once its
  // content still matches; a kept file that no longer does is removed. False when there is no
  // such file to use.
  bool Reuse(const std::filesystem::path& target, std::string_view md5);
  // The file whose content `target` has once the update is installed: its staging file when
  // the update holds one, else the target itself.
  std::filesystem::path Incoming(const std::filesystem::path& target) const;
  // `records` are staged before the first commit of Install, after every file, and again
  // before each further commit until they are.
  void RecordWith(Records records) { records_ = std::move(records); }

  // Moves every staged file into place. False when a move failed; the journal then stays, and
  // the next commit or launch completes it.
  bool Commit();
  // Stages the records and commits, and after a failure tries again one second later, up to
  // kInstallRetries times, each failure told to `onFailure`. When every try failed, shows the
  // retry alert with "UpdateRes not installed: " and the failure on `view`, and once the player
  // presses it tries as many times again. A record that cannot be written for a cause that a
  // retry does not overcome (BlockedWrite) shows the alert for that cause at once. Ends
  // installed, or uninstalled when no screen can ask the player (a background download): the
  // journal then waits for the next launch.
  engine::Routine Install(HotUpdateView& view, std::function<void(const std::string&)> onFailure = {});
  bool Installed() const { return staged_.size() == 0 && !records_; }
  // The error text of the last failed step, or empty.
  const std::string& error() const { return error_; }
  std::size_t size() const { return staged_.size(); }

  // Completes a journal left by a killed or failed commit, then removes every temporary left
  // under `documentRoot` but the verified staging files that the index names. Main calls it in
  // its launch, after the resource roots are set and before anything reads content or version
  // files.
  static bool CompleteAtLaunch(const std::filesystem::path& documentRoot,
                               files::UpdateFiles& files = ResourceModule::DocumentFiles());

 private:
  bool stage(const std::filesystem::path& target, codec::ByteView bytes, std::optional<std::string_view> md5);
  bool stageRecords();
  engine::Routine tryInstall(const std::function<void(const std::string&)>& onFailure);
  bool fail(std::string text, std::error_code code = {});

  files::StagedFiles staged_;
  Records records_;
  std::string error_;
  std::optional<BlockedWrite> blocked_;
};

}  // namespace ashen
