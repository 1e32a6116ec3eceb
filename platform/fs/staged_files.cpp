#include "platform/fs/staged_files.h"

#include <fstream>

#include "platform/fs/safe_content_path.h"

namespace ashen::files {
namespace {

namespace fs = std::filesystem;

fs::path JournalPath(const fs::path& root) { return root / StagedFiles::kJournalName; }

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

bool EndsWith(const fs::path& path, std::string_view suffix) { return path.filename().string().ends_with(suffix); }

std::vector<fs::path> ReadJournal(const fs::path& journal) {
  std::ifstream in(journal, std::ios::binary);
  std::vector<fs::path> targets;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && SafeContentPath::IsListedNameSafe(line)) targets.emplace_back(line);
  }
  return targets;
}

}  // namespace

StagedFiles::StagedFiles(fs::path root, UpdateFiles& files, bool flushBeforeCommit)
    : root_(std::move(root)), files_(files), flush_(flushBeforeCommit) {}

std::optional<fs::path> StagedFiles::Write(const fs::path& target, std::span<const std::byte> bytes) {
  const fs::path relative = target.lexically_relative(root_);
  const auto checked = SafeContentPath::WritableTarget(root_, relative.string());
  if (relative.empty() || !checked) {
    fail("unsafe path");
    return std::nullopt;
  }
  if (const std::error_code error = files_.CreateFolders(checked->parent_path())) {
    fail(error.message());
    return std::nullopt;
  }
  fs::path staging = SafeContentPath::StagingPath(*checked);
  std::error_code error;
  auto file = files_.OpenForWrite(staging, error);
  if (file) error = file->Write(bytes);
  file.reset();
  if (error) {
    files_.Remove(staging);
    fail(error.message());
    return std::nullopt;
  }
  return staging;
}

void StagedFiles::Discard(const fs::path& staging) { files_.Remove(staging); }

void StagedFiles::Add(const fs::path& target) { targets_.push_back(target.lexically_relative(root_)); }

bool StagedFiles::Commit() {
  if (targets_.empty()) return true;
  if (!flushToDevice()) return false;
  std::string journal;
  for (const fs::path& target : targets_) journal += target.string() + "\n";
  if (const std::error_code error = files_.WriteWhole(JournalPath(root_), std::as_bytes(std::span(journal)))) {
    return fail("update journal not written: " + error.message());
  }
  std::string error;
  if (!moveAll(root_, targets_, files_, error)) return fail(error);
  if (!flushToDevice()) return false;
  if (const std::error_code removeError = files_.Remove(JournalPath(root_))) {
    return fail("update journal not removed: " + removeError.message());
  }
  targets_.clear();
  return true;
}

bool StagedFiles::flushToDevice() {
  if (!flush_) return true;
  const std::error_code error = files_.SyncFileSystem(root_);
  return error ? fail("update not stored: " + error.message()) : true;
}

bool StagedFiles::moveAll(const fs::path& root, const std::vector<fs::path>& targets, UpdateFiles& files,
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

StagedFiles::Recovery StagedFiles::CompleteAtLaunch(const fs::path& root, UpdateFiles& files) {
  Recovery recovery;
  const fs::path journal = JournalPath(root);
  if (Exists(journal)) {
    const std::vector<fs::path> targets = ReadJournal(journal);
    recovery.journalFound = true;
    recovery.files = targets.size();
    recovery.completed = moveAll(root, targets, files, recovery.error) && !files.Remove(journal);
  }
  // Staging files that an incomplete journal still names are the update itself: they wait for
  // the next launch.
  removeLeftovers(root, files, recovery.completed);
  return recovery;
}

void StagedFiles::removeLeftovers(const fs::path& root, UpdateFiles& files, bool staging) {
  std::error_code error;
  std::vector<fs::path> leftovers;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (it->is_symlink()) continue;
    if (EndsWith(it->path(), SafeContentPath::kWritingSuffix) ||
        (staging && EndsWith(it->path(), SafeContentPath::kStagingSuffix))) {
      leftovers.push_back(it->path());
    }
  }
  for (const fs::path& leftover : leftovers) files.Remove(leftover);
}

bool StagedFiles::fail(std::string text) {
  error_ = std::move(text);
  return false;
}

}  // namespace ashen::files
