// DownloadQueue: the downloader's files not yet started. A file added with a priority above 0
// puts the whole queue in ascending priority order; others go to the back until the next such
// file. Equal priorities keep the order they were queued in. Adding and taking the front cost
// the same however long the queue is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "hotupdate/file_version.h"

namespace ashen::Orvane {

class DownloadQueue {
 public:
  void Add(FileVersion file);
  // Replaces the queue with `files`, in their order.
  void Assign(std::vector<FileVersion> files);
  // Empties the queue onto the back of `out`, in queue order.
  void MoveAllTo(std::vector<FileVersion>& out);

  bool Empty() const { return size_ == 0; }
  std::size_t Size() const { return size_; }
  // The sum of the queued files' sizes.
  std::int64_t Bytes() const { return bytes_; }
  const FileVersion& Front() const;
  FileVersion PopFront();
  std::vector<FileVersion> Files() const;

 private:
  void orderBack();

  // Ordered at the last priority add: priority to the files of that priority, in queue order.
  std::map<std::int32_t, std::deque<FileVersion>> ordered_;
  // Queued after the last priority add, behind every ordered file.
  std::deque<FileVersion> back_;
  std::size_t size_ = 0;
  std::int64_t bytes_ = 0;
};

}  // namespace ashen::Orvane
