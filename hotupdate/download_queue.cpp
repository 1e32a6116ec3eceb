#include "hotupdate/download_queue.h"

#include <utility>

namespace ashen::Orvane {

void DownloadQueue::Add(FileVersion file) {
  ++size_;
  bytes_ += file.Size;
  const bool ordered = file.Priority > 0;
  back_.push_back(std::move(file));
  if (ordered) orderBack();
}

void DownloadQueue::Assign(std::vector<FileVersion> files) {
  ordered_.clear();
  back_.clear();
  size_ = 0;
  bytes_ = 0;
  for (FileVersion& file : files) {
    ++size_;
    bytes_ += file.Size;
    back_.push_back(std::move(file));
  }
}

void DownloadQueue::MoveAllTo(std::vector<FileVersion>& out) {
  out.reserve(out.size() + size_);
  while (!Empty()) out.push_back(PopFront());
}

// Each file moves from the back into the order once, so a run of adds stays linear.
void DownloadQueue::orderBack() {
  for (FileVersion& file : back_) {
    const std::int32_t priority = file.Priority;
    ordered_[priority].push_back(std::move(file));
  }
  back_.clear();
}

const FileVersion& DownloadQueue::Front() const {
  return ordered_.empty() ? back_.front() : ordered_.begin()->second.front();
}

FileVersion DownloadQueue::PopFront() {
  FileVersion file;
  if (ordered_.empty()) {
    file = std::move(back_.front());
    back_.pop_front();
  } else {
    auto lowest = ordered_.begin();
    file = std::move(lowest->second.front());
    lowest->second.pop_front();
    if (lowest->second.empty()) ordered_.erase(lowest);
  }
  --size_;
  bytes_ -= file.Size;
  return file;
}

std::vector<FileVersion> DownloadQueue::Files() const {
  std::vector<FileVersion> files;
  files.reserve(size_);
  for (const auto& [priority, queued] : ordered_) files.insert(files.end(), queued.begin(), queued.end());
  files.insert(files.end(), back_.begin(), back_.end());
  return files;
}

}  // namespace ashen::Orvane
