#include "hotupdate/staged_update.h"

#include <fstream>
#include <sstream>

#include "base/log.h"
#include "hotupdate/safe_content_path.h"
#include "resource/util.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

fs::path JournalPath(const fs::path& root) { return root / StagedUpdate::kJournalName; }

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

StagedUpdate::StagedUpdate(fs::path documentRoot, UpdateFiles& files, bool flushBeforeInstall)
    : root_(std::move(documentRoot)), files_(files), flush_(flushBeforeInstall) {}

bool StagedUpdate::Stage(const fs::path& target, codec::ByteView bytes, std::string_view md5) {
  return stage(target, bytes, md5);
}

bool StagedUpdate::Stage(const fs::path& target, codec::ByteView bytes) { return stage(target, bytes, std::nullopt); }

bool StagedUpdate::stage(const fs::path& target, codec::ByteView bytes, std::optional<std::string_view> md5) {
  const fs::path relative = target.lexically_relative(root_);
  const auto checked = SafeContentPath::WritableTarget(root_, relative.string());
  if (relative.empty() || !checked) return fail("Write file failed: " + target.string() + ", unsafe path");
  if (const std::error_code error = files_.CreateFolders(checked->parent_path())) {
    return fail("Write file failed: " + target.string() + ", " + error.message());
  }
  const fs::path staging = SafeContentPath::StagingPath(*checked);
  std::error_code error;
  auto file = files_.OpenForWrite(staging, error);
  if (file) error = file->Write(std::as_bytes(bytes));
  file.reset();
  if (error) {
    files_.Remove(staging);
    return fail("Write file failed: " + target.string() + ", " + error.message());
  }
  if (md5 && Util::md5file(staging) != *md5) {
    files_.Remove(staging);
    return fail("Write file failed: " + target.string() + ", md5 not match");
  }
  targets_.push_back(relative);
  return true;
}

void StagedUpdate::AddVerified(const fs::path& target) { targets_.push_back(target.lexically_relative(root_)); }

bool StagedUpdate::Commit() {
  if (targets_.empty()) return true;
  // The staged bodies are on the device before the journal names them, and the moves are
  // before the journal goes.
  if (!flushToDevice() || !writeJournal()) return false;
  std::string error;
  if (!moveAll(root_, targets_, files_, error)) return fail(error);
  if (!flushToDevice()) return false;
  if (const std::error_code removeError = files_.Remove(JournalPath(root_))) {
    return fail("update journal not removed: " + removeError.message());
  }
  targets_.clear();
  return true;
}

bool StagedUpdate::flushToDevice() {
  if (!flush_) return true;
  const std::error_code error = files_.SyncFileSystem(root_);
  return error ? fail("update not stored: " + error.message()) : true;
}

bool StagedUpdate::writeJournal() {
  std::string text;
  for (const fs::path& target : targets_) text += target.string() + "\n";
  fs::path pending = JournalPath(root_);
  pending += ".tmp";
  std::error_code error;
  auto file = files_.OpenForWrite(pending, error);
  if (file) error = file->Write(std::as_bytes(std::span(text.data(), text.size())));
  if (!error && file) error = file->Sync();
  file.reset();
  if (!error) error = files_.Rename(pending, JournalPath(root_));
  if (error) {
    files_.Remove(pending);
    return fail("update journal not written: " + error.message());
  }
  return true;
}

bool StagedUpdate::moveAll(const fs::path& root, const std::vector<fs::path>& targets, UpdateFiles& files,
                           std::string& error) {
  for (const fs::path& relative : targets) {
    const auto target = SafeContentPath::WritableTarget(root, relative.string());
    if (!target) {
      error = "update not installed: unsafe path " + relative.string();
      return false;
    }
    const fs::path staging = SafeContentPath::StagingPath(*target);
    // A journal being completed again finds the files it had already moved in place.
    if (!Exists(staging)) continue;
    if (const std::error_code moveError = files.Rename(staging, *target)) {
      error = "update not installed: " + relative.string() + " " + moveError.message();
      return false;
    }
  }
  return true;
}

bool StagedUpdate::CompleteAtLaunch(const fs::path& documentRoot, UpdateFiles& files) {
  bool completed = true;
  const fs::path journal = JournalPath(documentRoot);
  if (Exists(journal)) {
    std::ifstream in(journal, std::ios::binary);
    std::vector<fs::path> targets;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && SafeContentPath::IsListedNameSafe(line)) targets.emplace_back(line);
    }
    std::string error;
    completed = moveAll(documentRoot, targets, files, error) && !files.Remove(journal);
    if (completed) {
      Log::Info("Completed the interrupted update of {0} files", targets.size());
    } else {
      Log::Error("The interrupted update could not be completed: {0}", error);
    }
  }
  fs::path pending = journal;
  pending += ".tmp";
  files.Remove(pending);
  // Staging files that an incomplete journal still names are the update itself: they wait for
  // the next launch.
  if (completed) removeLeftoverStaging(documentRoot, files);
  return completed;
}

void StagedUpdate::removeLeftoverStaging(const fs::path& documentRoot, UpdateFiles& files) {
  std::error_code error;
  std::vector<fs::path> leftovers;
  for (auto it = fs::recursive_directory_iterator(documentRoot, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_symlink() && it->path().filename().string().ends_with(SafeContentPath::kStagingSuffix)) {
      leftovers.push_back(it->path());
    }
  }
  for (const fs::path& leftover : leftovers) files.Remove(leftover);
}

bool StagedUpdate::fail(std::string text) {
  error_ = std::move(text);
  Log::Error("{0}", error_);
  return false;
}

}  // namespace ashen
