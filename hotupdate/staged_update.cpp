#include "hotupdate/staged_update.h"

#include "base/log.h"
#include "resource/util.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

constexpr double kRetryDelaySeconds = 1.0;

}  // namespace

StagedUpdate::StagedUpdate(fs::path documentRoot, files::UpdateFiles& files, bool flushBeforeInstall)
    : staged_(std::move(documentRoot), files, flushBeforeInstall) {}

bool StagedUpdate::Stage(const fs::path& target, codec::ByteView bytes, std::string_view md5) {
  return stage(target, bytes, md5);
}

bool StagedUpdate::Stage(const fs::path& target, codec::ByteView bytes) { return stage(target, bytes, std::nullopt); }

bool StagedUpdate::stage(const fs::path& target, codec::ByteView bytes, std::optional<std::string_view> md5) {
  const auto staging = staged_.Write(target, std::as_bytes(bytes));
  if (!staging) return fail("Write file failed: " + target.string() + ", " + staged_.error());
  if (md5 && Util::md5file(*staging) != *md5) {
    staged_.Discard(*staging);
    return fail("Write file failed: " + target.string() + ", md5 not match");
  }
  staged_.Add(target);
  return true;
}

void StagedUpdate::AddVerified(const fs::path& target) { staged_.Add(target); }

bool StagedUpdate::Commit() { return staged_.Commit() || fail(staged_.error()); }

engine::Routine StagedUpdate::Install(HotUpdateView& view, std::function<void(const std::string&)> onFailure) {
  while (true) {
    co_await tryInstall(onFailure);
    if (Installed() || !view.IsOpen()) co_return;
    co_await view.AlertRetry("UpdateRes not installed: " + error_);
  }
}

engine::Routine StagedUpdate::tryInstall(const std::function<void(const std::string&)>& onFailure) {
  for (int retry = 0; !Commit(); ++retry) {
    if (onFailure) onFailure(error_);
    if (retry == kInstallRetries) co_return;
    co_await engine::WaitForSeconds(kRetryDelaySeconds);
  }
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

bool StagedUpdate::fail(std::string text) {
  error_ = std::move(text);
  Log::Error("{0}", error_);
  return false;
}

}  // namespace ashen
