#include "platform/fs/staged_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/fs/safe_content_path.h"

namespace ashen::files {
namespace {

namespace fs = std::filesystem;

using Index = std::map<std::string, std::string>;

fs::path JournalPath(const fs::path& root) { return root / StagedFiles::kJournalName; }
fs::path IndexPath(const fs::path& root) { return root / StagedFiles::kIndexName; }

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

bool EndsWith(const fs::path& path, std::string_view suffix) { return path.filename().string().ends_with(suffix); }

bool IsPlainFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

std::vector<fs::path> ReadJournal(const fs::path& journal) {
  std::ifstream in(journal, std::ios::binary);
  std::vector<fs::path> targets;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && SafeContentPath::IsListedNameSafe(line)) targets.emplace_back(line);
  }
  return targets;
}

// A kill can cut the last append short: only lines that end with their line break count.
Index ReadIndex(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Index index;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string_view line = std::string_view(text).substr(start, end - start);
    const std::size_t bar = line.rfind('|');
    if (bar == std::string_view::npos || !SafeContentPath::IsListedNameSafe(line.substr(0, bar))) continue;
    const std::string target(line.substr(0, bar));
    if (bar + 1 == line.size()) {
      index.erase(target);
    } else {
      index[target] = std::string(line.substr(bar + 1));
    }
  }
  return index;
}

std::string IndexLine(const std::string& target, std::string_view digest) {
  return target + "|" + std::string(digest) + "\n";
}

void WriteIndex(const fs::path& root, UpdateFiles& files, const Index& index) {
  if (index.empty()) {
    files.Remove(IndexPath(root));
    return;
  }
  std::string text;
  for (const auto& [target, digest] : index) text += IndexLine(target, digest);
  files.WriteWhole(IndexPath(root), std::as_bytes(std::span(text)));
}

// The target whose staging file `staging` is, relative to `root`.
std::string TargetOfStaging(const fs::path& root, const fs::path& staging) {
  std::string name = staging.lexically_relative(root).generic_string();
  name.resize(name.size() - SafeContentPath::kStagingSuffix.size());
  return name;
}

}  // namespace

StagedFiles::StagedFiles(fs::path root, UpdateFiles& files, bool flushBeforeCommit)
    : root_(std::move(root)), files_(files), flush_(flushBeforeCommit) {}

std::optional<fs::path> StagedFiles::Write(const fs::path& target, std::span<const std::byte> bytes) {
  const fs::path relative = target.lexically_relative(root_);
  const auto checked = SafeContentPath::WritableTarget(root_, relative.string());
  if (relative.empty() || !checked) {
    fail("unsafe path", SafeContentPath::UnsafePathError());
    return std::nullopt;
  }
  if (const std::error_code error = files_.CreateFolders(checked->parent_path())) {
    fail(error.message(), error);
    return std::nullopt;
  }
  fs::path staging = SafeContentPath::StagingPath(*checked);
  std::error_code error;
  auto file = files_.OpenForWrite(staging, error);
  if (file) error = file->Write(bytes);
  file.reset();
  if (error) {
    files_.Remove(staging);
    fail(error.message(), error);
    return std::nullopt;
  }
  return staging;
}

void StagedFiles::Discard(const fs::path& staging) { files_.Remove(staging); }

void StagedFiles::Add(const fs::path& target) {
  if (!Contains(target)) targets_.push_back(relativeOf(target));
}

bool StagedFiles::Contains(const fs::path& target) const {
  return std::find(targets_.begin(), targets_.end(), relativeOf(target)) != targets_.end();
}

void StagedFiles::Keep(const fs::path& target, std::string_view digest) {
  const std::string relative = relativeOf(target).generic_string();
  if (digest.empty() || !SafeContentPath::IsListedNameSafe(relative)) return;
  const std::string line = IndexLine(relative, digest);
  if (!files_.Append(IndexPath(root_), std::as_bytes(std::span(line)))) index()[relative] = std::string(digest);
}

std::optional<StagedFiles::KeptFile> StagedFiles::Kept(const fs::path& target) {
  const std::string relative = relativeOf(target).generic_string();
  const auto found = index().find(relative);
  if (found == index().end()) return std::nullopt;
  const auto checked = SafeContentPath::WritableTarget(root_, relative);
  if (!checked) return std::nullopt;
  fs::path staging = SafeContentPath::StagingPath(*checked);
  // A kept body is a plain file: a link put in its place is never taken for it.
  if (!IsPlainFile(staging)) return std::nullopt;
  return KeptFile{std::move(staging), found->second};
}

void StagedFiles::Forget(const fs::path& target) {
  const std::string relative = relativeOf(target).generic_string();
  if (const auto checked = SafeContentPath::WritableTarget(root_, relative)) {
    files_.Remove(SafeContentPath::StagingPath(*checked));
  }
  if (index().erase(relative) > 0) {
    const std::string line = IndexLine(relative, "");
    files_.Append(IndexPath(root_), std::as_bytes(std::span(line)));
  }
}

fs::path StagedFiles::relativeOf(const fs::path& target) const { return target.lexically_relative(root_); }

Index& StagedFiles::index() {
  if (!index_) index_ = ReadIndex(IndexPath(root_));
  return *index_;
}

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
  const Index named = staging ? ReadIndex(IndexPath(root)) : Index{};
  Index kept;
  std::error_code error;
  std::vector<fs::path> leftovers;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (it->is_symlink()) continue;
    if (EndsWith(it->path(), SafeContentPath::kWritingSuffix)) {
      leftovers.push_back(it->path());
    } else if (staging && EndsWith(it->path(), SafeContentPath::kStagingSuffix)) {
      const auto found = named.find(TargetOfStaging(root, it->path()));
      if (found != named.end()) {
        kept.insert(*found);
      } else {
        leftovers.push_back(it->path());
      }
    }
  }
  for (const fs::path& leftover : leftovers) files.Remove(leftover);
  // The index keeps the lines of the files kept, and no more.
  if (staging && kept != named) WriteIndex(root, files, kept);
}

bool StagedFiles::fail(std::string text, std::error_code code) {
  error_ = std::move(text);
  errorCode_ = code;
  return false;
}

}  // namespace ashen::files
