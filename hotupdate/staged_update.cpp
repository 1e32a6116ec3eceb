#include "hotupdate/staged_update.h"

#include "base/log.h"
#include "platform/fs/safe_content_path.h"
#include "resource/util.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

constexpr double kRetryDelaySeconds = 1.0;

}  // namespace

StagedUpdate::StagedUpdate(fs::path documentRoot, files::UpdateFiles& files, bool flushBeforeInstall)
    : staged_(std::move(documentRoot), files, flushBeforeInstall) {}

fs::path StagedUpdate::DocumentRoot() {
  fs::path root = fs::path(ResourceModule::DocumentPath()).lexically_normal();
  return root.has_filename() ? root : root.parent_path();
}

bool StagedUpdate::Stage(const fs::path& target, codec::ByteView bytes, std::string_view md5) {
  return stage(target, bytes, md5);
}

bool StagedUpdate::Stage(const fs::path& target, codec::ByteView bytes) { return stage(target, bytes, std::nullopt); }

bool StagedUpdate::stage(const fs::path& target, codec::ByteView bytes, std::optional<std::string_view> md5) {
  const auto staging = staged_.Write(target, std::as_bytes(bytes));
  if (!staging) return fail("Write file failed: " + target.string() + ", " + staged_.error(), staged_.errorCode());
  if (md5 && Util::md5file(*staging) != *md5) {
    staged_.Discard(*staging);
    return fail("Write file failed: " + target.string() + ", md5 not match");
  }
  staged_.Add(target);
  return true;
}

void StagedUpdate::AddVerified(const fs::path& target, std::string_view md5) {
  staged_.Add(target);
  staged_.Keep(target, md5);
}

bool StagedUpdate::Reuse(const fs::path& target, std::string_view md5) {
  const auto kept = staged_.Kept(target);
  if (!kept) return false;
  if (kept->digest == md5 && Util::md5file(kept->staging) == md5) {
    staged_.Add(target);
    Log::Info("UpdateRes kept from the last launch: {0}", target.string());
    return true;
  }
  // Changed on the device, or staged for another version of the file.
  staged_.Forget(target);
  return false;
}

fs::path StagedUpdate::Incoming(const fs::path& target) const {
  return staged_.Contains(target) ? files::SafeContentPath::StagingPath(target) : target;
}

bool StagedUpdate::Commit() { return staged_.Commit() || fail(staged_.error()); }

engine::Routine StagedUpdate::Install(HotUpdateView& view, std::function<void(const std::string&)> onFailure) {
  while (true) {
    co_await tryInstall(onFailure);
    if (Installed() || !view.IsOpen()) co_return;
    std::string alert = blocked_ ? BlockedWriteAlert(*blocked_) : "UpdateRes not installed: " + error_;
    co_await view.AlertRetry(std::move(alert));
  }
}

engine::Routine StagedUpdate::tryInstall(const std::function<void(const std::string&)>& onFailure) {
  for (int retry = 0; !stageRecords() || !Commit(); ++retry) {
    if (onFailure) onFailure(error_);
    if (blocked_ || retry == kInstallRetries) co_return;
    co_await engine::WaitForSeconds(kRetryDelaySeconds);
  }
}

bool StagedUpdate::stageRecords() {
  if (!records_) return true;
  error_.clear();
  if (!records_(*this)) return error_.empty() ? fail("the update's records were not staged") : false;
  records_ = nullptr;
  return true;
}

bool StagedUpdate::CompleteAtLaunch(const fs::path& documentRoot, files::UpdateFiles& files) {
  const files::StagedFiles::Recovery recovery = files::StagedFiles::CompleteAtLaunch(documentRoot, files);
  if (!recovery.journalFound) return true;
  if (recovery.completed) {
    Log::Info("Completed the interrupted update of {0} files", recovery.files);
  } else {
    Log::Error("The interrupted update could not be completed: {0}", recovery.error);
  }
  return recovery.completed;
}

bool StagedUpdate::fail(std::string text, std::error_code code) {
  error_ = std::move(text);
  blocked_ = BlockedWriteOf(code);
  Log::Error("{0}", error_);
  return false;
}

}  // namespace ashen
